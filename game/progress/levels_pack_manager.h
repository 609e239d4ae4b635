#pragma once
// A pack: an ordered run of level records with its progress. It keeps a
// fixed number of unsolved levels open ahead of the player, records wins with
// their best stars, and holds two stored pointers: the level being played
// (curLocalLevel) and the level last started (lastOpenedLevel).
//
// Levels are addressed by their short number s, the 1-based position shown on
// the level buttons; record s has the stored number levelNumberShift + s - 1.

#include <string>
#include <vector>

#include "game/progress/int_prefs.h"
#include "game/progress/level_data.h"

namespace game {

class LevelsPackManager {
 public:
  // Builds and loads maxCountLevels records, then opens levels until
  // countOpenedLevels are open. lastLevel is the last playable short number.
  LevelsPackManager(std::string packsName, int maxCountLevels, int countOpenedLevels, int levelNumberShift,
                    int lastLevel);
  // The records write to fixed keys and screens keep pointers to the pack.
  LevelsPackManager(const LevelsPackManager&) = delete;
  LevelsPackManager& operator=(const LevelsPackManager&) = delete;

  std::string packsName;
  // Key "lastOpenedLevel" followed directly by packsName, start value 1.
  IntPrefs lastOpenedLevel;
  // Stored number of the pack's first level.
  int levelNumberShift;
  // One key for all packs, start value 1.
  IntPrefs curLocalLevel{"curLocalLevel", 1};
  // Stored-number end of the playable run (levelNumberShift + last level).
  int lastLevel;
  // Short number to play after the last recorded win; 0 before the first.
  int nextLevel = 0;

  int curGlobalLevel() const { return curLocalLevel.val() + levelNumberShift; }
  int maxCountLevels() const { return maxCountLevels_; }
  bool isPackDone() const { return CompletedLevels() >= lastLevel - levelNumberShift; }

  // Reads of level s; out of range they log a warning and give the values of
  // a locked level that was never played.
  int GetLevelStars(int s) const;
  float GetLevelTime(int s) const;
  LevelAccessType GetLevelAccess(int s) const;
  // Stores value when it beats the stored time or no time is stored yet.
  void SetLevelTime(int s, float value);

  // Records a win with stars of the level in curLocalLevel (a stored 0 means
  // level 1): done, best stars kept, the next locked levels opened. Returns
  // nextLevel, the level after it, or the same level after the last one.
  // Everything a win writes becomes durable in one flush.
  int LevelDone(int stars);
  bool HaveNextLevel() const { return curLocalLevel.val() <= maxCountLevels_; }
  // Advances curLocalLevel by one, never beyond maxCountLevels.
  void NextLevel();

  int CompletedLevels() const;
  std::string ConpletedText() const { return {}; }
  int GetLastOpenedLevel() const { return lastOpenedLevel.val() - levelNumberShift; }
  int GetLastLevel() const { return lastLevel - levelNumberShift; }
  // Stars of the solved levels; stars stored for other levels do not count.
  int StarsCount() const;

 private:
  // Opens the lowest locked levels until countOpenedLevels are open.
  void UpdateOpenedLevels();
  const LevelData* Record(int s, const char* operation) const;
  LevelData* Record(int s, const char* operation);

  std::vector<LevelData> levels_;
  int maxCountLevels_;
  int countOpenedLevels_ = 4;
};

}  // namespace game

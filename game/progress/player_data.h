#pragma once
// The process-wide saved progress: the level pack and the music and sound
// switches. Everything is made on the first use of any member (the pack reads
// every level record then, and opens levels on a fresh store) and lives as
// long as the current bloom::Services (the app's run), or until its Reset.

#include <span>

#include "game/progress/bool_prefs.h"
#include "game/progress/levels_pack_manager.h"

namespace game {

class PlayerData {
 public:
  // The room given to the pack.
  static constexpr int maxCountLevels = 256;

  // One pack: "Pack 1", 256 records, 4 levels kept open, shift 0, last level 40.
  static std::span<LevelsPackManager> packs();
  static BoolPrefs& isMusik();
  static BoolPrefs& isSound();

  // Records a win in GameManager's current pack and returns the short number
  // to play next; with no current pack, records nothing and returns 0.
  static int LevelDone(int stars);
  // These four ask the first pack.
  static int CompletedLevels();
  static int LevelsCount();
  static int LastPlayedLevel();
  static int StarProgress();
};

}  // namespace game

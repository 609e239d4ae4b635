/*
 * Keeps the saved progress in one object owned by the current Services and forwards the static
 * calls to it. A win goes to the pack GameManager holds as current, which may be none, while the
 * counters ask the first pack.
 */
#include "game/progress/player_data.h"

#include <array>

#include "engine/core/services.h"
#include "game/progress/game_manager.h"

namespace game {
namespace {

// Members are made in this order: the pack first, then the switches.
struct Progress {
  // A pack can be neither copied nor moved; the temporary initializes the array element in place.
  std::array<LevelsPackManager, 1> packs{LevelsPackManager("Pack 1", PlayerData::maxCountLevels,
                                                           /*countOpenedLevels=*/4, /*levelNumberShift=*/0,
                                                           /*lastLevel=*/40)};
  BoolPrefs isMusik{"isMusik"};
  BoolPrefs isSound{"isSound"};
};

Progress& Instance() { return bloom::Services::Current().Get<Progress>(); }

LevelsPackManager& FirstPack() { return Instance().packs[0]; }

}  // namespace

std::span<LevelsPackManager> PlayerData::packs() { return Instance().packs; }
BoolPrefs& PlayerData::isMusik() { return Instance().isMusik; }
BoolPrefs& PlayerData::isSound() { return Instance().isSound; }

int PlayerData::LevelDone(int stars) {
  LevelsPackManager* pack = GameManager::curLevelsPack();
  // Short numbers start at 1, so 0 tells the caller that no win was recorded.
  return pack ? pack->LevelDone(stars) : 0;
}

int PlayerData::CompletedLevels() { return FirstPack().CompletedLevels(); }
// Counts the playable levels, 40 - 0 = 40, not the 256 records the pack has room for.
int PlayerData::LevelsCount() { return FirstPack().lastLevel - FirstPack().levelNumberShift; }
int PlayerData::LastPlayedLevel() { return FirstPack().GetLastOpenedLevel(); }
int PlayerData::StarProgress() { return FirstPack().StarsCount(); }

}  // namespace game

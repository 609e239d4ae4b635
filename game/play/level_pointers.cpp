/*
 * Checks the current pack's two stored level numbers against the descriptions that can be
 * resolved, and rewrites a number that names none. ClampLevelPointers counts the playable run once
 * and gives that count to ClampPointer for both.
 */
#include "game/play/level_pointers.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/play/level_loader.h"
#include "game/progress/game_manager.h"
#include "game/progress/int_prefs.h"
#include "game/progress/levels_pack_manager.h"

namespace game {
namespace {

void ClampPointer(IntPrefs& pointer, int count) {
  const int level = pointer.val();
  if (LevelExists(level)) return;
  // The count must be at least 1, because std::clamp needs ordered bounds. With a count of 20, 57
  // becomes 20 and -3 becomes 1.
  const int clamped = std::clamp(level, 1, count);
  bloom::log::Warning("stored level pointer '" + pointer.tag() + "' names level " + std::to_string(level) +
                      ", which does not exist; level " + std::to_string(clamped) + " is played instead");
  pointer.setVal(clamped);
}

}  // namespace

bool LevelExists(int level) {
  if (level < 1) return false;
  return bloom::Resources::Resolve(LevelLoader::LevelPath(level), {".json"}, true).has_value();
}

int PlayableLevelCount() {
  const int last = GameManager::curLevelsPack()->GetLastLevel();
  int count = 0;
  while (count < last && LevelExists(count + 1)) ++count;
  return count;
}

void ClampLevelPointers() {
  const int count = PlayableLevelCount();
  if (count == 0) return;
  LevelsPackManager* pack = GameManager::curLevelsPack();
  ClampPointer(pack->lastOpenedLevel, count);
  ClampPointer(pack->curLocalLevel, count);
}

}  // namespace game

#pragma once
// The pack that the level-selection screen, the win path and the next button
// work on. On first use it is PlayerData's first pack.

#include "game/progress/levels_pack_manager.h"

namespace game {

class GameManager {
 public:
  // Null only once set so: then wins are not recorded.
  static LevelsPackManager* curLevelsPack();
  // One of PlayerData's packs; anything else (nullptr) means none.
  static void setCurLevelsPack(LevelsPackManager* pack);

  // Advances the current pack's curLocalLevel.
  static void NextLevel();
  // Makes PlayerData's pack with that index current.
  static void OnPack(int number);
};

}  // namespace game

#include "game/progress/game_manager.h"

#include <string>

#include "engine/core/log.h"
#include "game/progress/player_data.h"

namespace game {
namespace {

struct Current {
  bool made = false;
  LevelsPackManager* pack = nullptr;
};

Current& Slot() {
  static Current current;
  return current;
}

Current& State() {
  Current& current = Slot();
  if (!current.made) {
    current.made = true;
    current.pack = &PlayerData::packs()[0];
  }
  return current;
}

}  // namespace

LevelsPackManager* GameManager::curLevelsPack() { return State().pack; }

void GameManager::setCurLevelsPack(LevelsPackManager* pack) { State().pack = pack; }

void GameManager::NextLevel() {
  if (LevelsPackManager* pack = State().pack) pack->NextLevel();
}

void GameManager::OnPack(int number) {
  const auto packs = PlayerData::packs();
  if (number < 0 || static_cast<std::size_t>(number) >= packs.size()) {
    bloom::log::Warning("GameManager: there is no pack " + std::to_string(number) +
                        "; the current pack stays");
    return;
  }
  State().pack = &packs[static_cast<std::size_t>(number)];
}

void GameManager::Forget() { Slot() = {}; }

}  // namespace game

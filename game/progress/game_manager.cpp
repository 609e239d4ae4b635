#include "game/progress/game_manager.h"

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "game/progress/player_data.h"

namespace game {
namespace {

// The current pack as its index among PlayerData's packs, never a pointer
// into them: the packs may be made again (a Services::Reset) while this lives.
struct CurrentPack {
  std::optional<std::size_t> index = 0;  // none: wins are not recorded
};

std::optional<std::size_t>& Index() { return bloom::Services::Current().Get<CurrentPack>().index; }

}  // namespace

LevelsPackManager* GameManager::curLevelsPack() {
  const std::optional<std::size_t> index = Index();
  const auto packs = PlayerData::packs();
  return index && *index < packs.size() ? &packs[*index] : nullptr;
}

void GameManager::setCurLevelsPack(LevelsPackManager* pack) {
  const auto packs = PlayerData::packs();
  std::optional<std::size_t> index;
  for (std::size_t i = 0; i < packs.size(); ++i)
    if (&packs[i] == pack) index = i;
  Index() = index;
}

void GameManager::NextLevel() {
  if (LevelsPackManager* pack = curLevelsPack()) pack->NextLevel();
}

void GameManager::OnPack(int number) {
  const auto packs = PlayerData::packs();
  if (number < 0 || static_cast<std::size_t>(number) >= packs.size()) {
    bloom::log::Warning("GameManager: there is no pack " + std::to_string(number) +
                        "; the current pack stays");
    return;
  }
  Index() = static_cast<std::size_t>(number);
}

}  // namespace game

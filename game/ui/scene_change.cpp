/*
 * Wraps the engine's scene loading with checks made beforehand: one that the scene file exists,
 * one that a next level is recorded. When a check fails, a warning is logged and no state changes.
 */
#include "game/ui/scene_change.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/play/level_session.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"

namespace game {

bool LoadSceneIfPresent(const std::string& name) {
  if (!bloom::Resources::Resolve("Scenes/" + name, {".json"}, true)) {
    bloom::log::Warning("no scene '" + name + "' in the content; staying in this one");
    return false;
  }
  bloom::Engine::Current().LoadScene(name);
  return true;
}

void GoToNextLevel() {
  LevelsPackManager* pack = GameManager::curLevelsPack();
  // A nextLevel of zero or less stands for no recorded win.
  if (!pack || pack->nextLevel <= 0) {
    bloom::log::Warning("next level: no level has been won yet");
    return;
  }
  const int next = pack->nextLevel;
  // With nextLevel at 4, both pointers become 4 before the play scene is asked for.
  pack->curLocalLevel.setVal(next);
  pack->lastOpenedLevel.setVal(next);
  // The report of the run follows the player into the next level.
  LevelSession::Reset();
  bloom::Engine::Current().LoadScene("PlayScene");
}

}  // namespace game

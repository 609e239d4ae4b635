#include "app/engine_setup.h"

#include "engine/inject/injection.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_module.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"

namespace app {

GameModules AddGameModules(bloom::Engine& engine, std::unique_ptr<bloom::Display> display,
                           std::unique_ptr<bloom::InputSource> input) {
  engine.AddModule<bloom::InjectModule>();
  auto& inputModule = engine.AddModule<bloom::InputModule>(std::move(input));
  // Right after input: presses on the UI are claimed before the game reads them.
  engine.AddModule<bloom::UiModule>();
  engine.AddModule<bloom::PhysicsModule>();
  auto& render = engine.AddModule<bloom::RenderModule>(std::move(display));
  return {inputModule, render};
}

bloom::Vec2 MainCameraWorldToScreen(bloom::Vec2 world) {
  bloom::Camera* cam = bloom::Camera::main();
  if (!cam) return world;
  bloom::Vec3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
  return {s.x, s.y};
}

void StoreLevelToPlay(int level) {
  game::LevelsPackManager* pack = game::GameManager::curLevelsPack();
  pack->curLocalLevel.setVal(level);
  pack->lastOpenedLevel.setVal(level);
}

}  // namespace app

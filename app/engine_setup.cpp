/*
 * Puts the engine's modules together in a fixed order and offers two helpers that runs share: one
 * maps world positions to the screen, the other stores which level to play. The display and the
 * input source are handed over to the modules. The level helper writes through the current levels
 * pack, so the services and store a run wants must be in place before it is called.
 */
#include "app/engine_setup.h"

#include <string>

#include "engine/audio/audio_module.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"
#include "engine/inject/injection.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_module.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"

namespace app {
namespace {

// Headless runs open no device; a window run without one goes on silent.
std::unique_ptr<bloom::AudioBackend> MakeAudioBackend(bool headless) {
  if (headless) return std::make_unique<bloom::NullAudioBackend>();
  std::string why;
  if (auto sdl = bloom::CreateSdlAudioBackend(why)) return sdl;
  bloom::log::Warning("no audio device (" + why + "); the game goes on without sound");
  return std::make_unique<bloom::NullAudioBackend>();
}

}  // namespace

GameModules AddGameModules(bloom::Engine& engine, std::unique_ptr<bloom::Display> display,
                           std::unique_ptr<bloom::InputSource> input) {
  engine.AddModule<bloom::InjectModule>();
  auto& inputModule = engine.AddModule<bloom::InputModule>(std::move(input));
  // Right after input: presses on the UI are claimed before the game reads them.
  engine.AddModule<bloom::UiModule>();
  engine.AddModule<bloom::PhysicsModule>();
  // Asks the display whether it is headless before the next line moves it away; swapping the two
  // would read a null pointer.
  engine.AddModule<bloom::AudioModule>(MakeAudioBackend(display->headless()));
  auto& render = engine.AddModule<bloom::RenderModule>(std::move(display));
  // These are references to modules added to the engine, so they must not be used after it is
  // gone.
  return {inputModule, render};
}

bloom::Vec2 MainCameraWorldToScreen(bloom::Vec2 world) {
  bloom::Camera* cam = bloom::Camera::main();
  // Without a main camera the position passes through unchanged.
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

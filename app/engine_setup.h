#pragma once
// The engine as the game runs it: injection, input, UI routing, physics, audio
// and rendering, in the order their frame hooks must run. Headless displays get
// the silent audio backend, windows SDL_mixer's. Shared by the executable, the level
// benchmarks and end-to-end tests.

#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input_module.h"
#include "engine/input/replay.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"

namespace app {

struct GameModules {
  bloom::InputModule& input;
  bloom::RenderModule& render;
};

GameModules AddGameModules(bloom::Engine& engine, std::unique_ptr<bloom::Display> display,
                           std::unique_ptr<bloom::InputSource> input);

// Replays convert world positions through the running scene's main camera.
bloom::Vec2 MainCameraWorldToScreen(bloom::Vec2 world);

// As a level button does: the level becomes both the one played and the one last started.
void StoreLevelToPlay(int level);

}  // namespace app

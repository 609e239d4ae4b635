// BM_LevelsScene: the level selection with its 40 buttons, headless with
// the screen drawn. "build" loads the scene and runs its first frame (every
// button reads its level's state, the numbers are drawn); "glide" is one
// frame while the view glides between the sheets, against "rest", a frame of
// the same screen standing still.
#include <benchmark/benchmark.h>

#include "app/engine_setup.h"
#include "app/registration.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/render/display.h"
#include "engine/store/store.h"
#include "game/progress/player_data.h"
#include "game/progress/screens/scroll_menu.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Menus {
  Menus() {
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
    app::RegisterEverything();
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    app::AddGameModules(engine, bloom::CreateHeadlessDisplay(), nullptr);
  }
  bloom::Engine engine;
};

void BM_LevelsSceneBuild(benchmark::State& state) {
  Menus menus;
  for (auto _ : state) {
    menus.engine.LoadSceneNow("LevelsScene");
    menus.engine.Frame(kFrame);
  }
}
BENCHMARK(BM_LevelsSceneBuild)->Name("BM_LevelsScene/build")->Unit(benchmark::kMillisecond);

void LevelsSceneFrame(benchmark::State& state, bool glide) {
  Menus menus;
  menus.engine.LoadSceneNow("LevelsScene");
  menus.engine.Frame(kFrame);
  game::ScrollMenu* menu = game::ScrollMenu::instance();
  int frames = 0, sheet = 0;
  for (auto _ : state) {
    // A new glide to the other sheet every 50 frames: the view is always under way.
    if (glide && frames++ % 50 == 0) {
      sheet = 1 - sheet;
      menu->StopAllRoutines();
      menu->SetPosition(sheet);
    }
    menus.engine.Frame(kFrame);
  }
}

void BM_LevelsSceneGlide(benchmark::State& state) { LevelsSceneFrame(state, true); }
void BM_LevelsSceneRest(benchmark::State& state) { LevelsSceneFrame(state, false); }
BENCHMARK(BM_LevelsSceneGlide)->Name("BM_LevelsScene/glide")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelsSceneRest)->Name("BM_LevelsScene/rest")->Unit(benchmark::kMillisecond);

}  // namespace

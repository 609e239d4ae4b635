// BM_PlayLevel/N: level N's recorded solution from load to its end, headless,
// as the executable plays it. Reported as frames per second of wall time and
// as a multiple of real time (60 frames a second).
#include <benchmark/benchmark.h>

#include <string>

#include "app/engine_setup.h"
#include "app/registration.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/store/store.h"
#include "game/play/level_session.h"
#include "game/progress/player_data.h"

namespace {

// One minute of play at 60 frames a second; it ends the loop for a level that never finishes.
constexpr int kFrameBudget = 3600;

// Each iteration plays the level from a fresh state with its own engine. Resetting is untimed;
// building the engine, loading the scene, playing and tearing down are timed.
void BM_PlayLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
  app::RegisterEverything();
  const std::string file =
      std::string(BLOOM_SOURCE_DIR) + "/tests/levels/Level" + std::to_string(level) + ".json";
  // Parsed once, outside the loop; each iteration gets its own copy, so playback starts from the
  // first stroke and file reading is not timed.
  auto replay = bloom::LoadReplayFile(file);
  if (!replay) {
    state.SkipWithError(("no recorded solution at " + file).c_str());
    return;
  }
  long frames = 0;
  game::LevelReport report;
  for (auto _ : state) {
    state.PauseTiming();
    // Clears what the previous iteration left. The order matters: the new empty store must be in
    // place before the level to play is written.
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    app::StoreLevelToPlay(level);
    game::LevelSession::Reset();
    state.ResumeTiming();
    {
      // The inner block destroys the engine before the report is read and before the next
      // iteration resets the services it ran on.
      bloom::Engine engine;
      auto modules = app::AddGameModules(
          engine, bloom::CreateHeadlessDisplay(),
          std::make_unique<bloom::ReplayInputSource>(*replay, app::MainCameraWorldToScreen));
      modules.render.SetScreenDrawing(false);  // as the headless runner plays it
      engine.LoadSceneNow("PlayScene");
      frames = 0;
      while (!game::LevelSession::Ended() && frames < kFrameBudget) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
      }
    }
    report = game::LevelSession::Report();
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["stars"] = report.stars;
  // The counter is multiplied by the iterations and divided by the measured time: 600 frames, 3
  // iterations and 1.5 s give 1200 fps, and 20 for xRealTime below.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["xRealTime"] =
      benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsIterationInvariantRate);
  if (report.outcome != game::LevelOutcome::won) state.SkipWithError("the recorded solution did not win");
}
// Another level needs another Arg and a recorded solution file of that number.
BENCHMARK(BM_PlayLevel)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

#include "app/runner.h"

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/engine_setup.h"
#include "app/registration.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/input/replay.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"
#include "engine/store/data_folder.h"
#include "engine/store/store.h"
#include "game/play/debug_overlay.h"
#include "game/play/level_session.h"
#include "game/progress/game_manager.h"
#include "game/progress/player_data.h"
#include "game/ui/play_scene_ui.h"

namespace app {
namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kPlayScene = "PlayScene";
constexpr int kFallbackFrames = 3600;  // one minute of play

void DumpScene(bloom::Engine& engine) {
  engine.activeScene().ForEachObject([](bloom::GameObject& o) {
    int depth = 0;
    for (auto* p = o.parent(); p; p = p->parent()) ++depth;
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    bloom::Vec3 p = o.transform().localPosition();
    std::printf("%s%s [tag %s%s] at (%g, %g, %g)\n", indent.c_str(), o.name().c_str(), o.tag().c_str(),
                o.activeSelf() ? "" : ", inactive", p.x, p.y, p.z);
    for (bloom::Component* c : o.components())
      std::printf("%s  - %s %s\n", indent.c_str(), c->kindName().c_str(),
                  bloom::SaveSettings(*c).dump().c_str());
  });
}

std::unique_ptr<bloom::InputSource> MakeInputSource(const Options& o, bool headless, int w, int h) {
  if (o.replayFile) {
    auto doc = bloom::LoadReplayFile(*o.replayFile);
    if (!doc) return nullptr;
    return std::make_unique<bloom::ReplayInputSource>(std::move(*doc), MainCameraWorldToScreen);
  }
  if (headless) return nullptr;
  return bloom::MakeSdlInputSource(w, h);
}

// The level after the last recorded win of this run, or 0 before any win.
int NextLevelAfterWin() { return game::GameManager::curLevelsPack()->nextLevel; }

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string OutcomeLine(bool withStats, int frames, double seconds) {
  nlohmann::ordered_json line = nlohmann::ordered_json::parse(game::LevelSession::ToJson());
  if (withStats) {
    line["peakRssMB"] = std::round(PeakResidentMegabytes() * 10) / 10;
    line["msPerFrame"] = frames > 0 ? std::round(seconds * 1000.0 / frames * 1000) / 1000 : 0.0;
  }
  return line.dump();
}

}  // namespace

int Run(const Options& o, const std::string& executablePath) {
  namespace fs = std::filesystem;
  fs::path content = o.contentDir
                         ? fs::path(*o.contentDir)
                         : bloom::Resources::DefaultContentRoot(executablePath, BLOOM_SOURCE_CONTENT_DIR);
  if (!fs::is_directory(content)) {
    std::fprintf(stderr, "bloom: content folder '%s' not found\n", content.string().c_str());
    return 1;
  }
  bloom::Resources::SetContentRoot(content);
  RegisterEverything();
  bloom::Store::SetCurrent(bloom::Store::OpenInDataFolder(bloom::ResolveDataFolder(o.dataDir)));
  // Closing the store flushes the switches written without a flush.
  struct StoreCloser {
    ~StoreCloser() { bloom::Store::SetCurrent(nullptr); }
  } storeCloser;

  bool headless = o.headless || o.dumpScene.has_value();
  bool fellBackToHeadless = false;
  std::unique_ptr<bloom::Display> display;
  if (!headless) {
    display = bloom::CreateWindowDisplay();
    if (!display) {
      bloom::log::Warning("no window could be opened; running headless until the level ends");
      headless = true;
      fellBackToHeadless = true;
    }
  }
  if (headless) display = bloom::CreateHeadlessDisplay();
  if (o.replayFile && !headless)
    bloom::log::Warning("--replay drives headless runs; the window takes live input");

  int screenW = display->width(), screenH = display->height();
  auto source = MakeInputSource(o, headless, screenW, screenH);
  if (o.replayFile && !source) return 1;
  bloom::Engine engine;
  auto [input, render] = AddGameModules(engine, std::move(display), std::move(source));
  std::unique_ptr<bloom::InputRecorder> recorder;
  if (o.recordFile) {
    recorder = std::make_unique<bloom::InputRecorder>(*o.recordFile);
    input.SetRecorder(recorder.get());
  }

  // Nothing shows a headless frame unless a screenshot is asked for every N frames.
  if (headless && o.screenshotEvery == 0) render.SetScreenDrawing(false);

  if (o.dumpScene) {
    if (!engine.LoadSceneNow(*o.dumpScene)) return 1;
    DumpScene(engine);
    return 0;
  }

  if (o.level) StoreLevelToPlay(*o.level);
  game::LevelSession::Reset();
  std::string scene = o.scene.value_or(kPlayScene);
  if (!engine.LoadSceneNow(scene)) return 1;
  auto* overlay = engine.persistentScene().CreateObject("Debug Overlay")->AddComponent<game::DebugOverlay>();
  overlay->visible = o.debugOverlay;

  int frames = 0;
  // A run meant for a window that found none must still end by itself.
  const bool untilEnd = o.untilEnd || fellBackToHeadless;
  const int frameLimit = o.frames.value_or(fellBackToHeadless ? kFallbackFrames : -1);
  auto done = [&] {
    if (frameLimit >= 0 && frames >= frameLimit) return true;
    if (untilEnd && game::LevelSession::Ended()) return true;
    return engine.quitRequested();
  };
  double lastReal = bloom::Time::realtimeSinceStartup();
  const double startReal = lastReal;
  while (!done()) {
    float dt = kHeadlessFrame;
    if (!headless) {
      double now = bloom::Time::realtimeSinceStartup();
      dt = static_cast<float>(std::min(now - lastReal, 0.1));
      lastReal = now;
    }
    engine.Frame(dt);
    ++frames;
    const bloom::InputState& in = input.state();
    // In the play scene Esc, R and N are its buttons' keys (PlaySceneUI); elsewhere Esc quits.
    const bool playSceneKeys = engine.FindObjectOfType<game::PlaySceneUI>() != nullptr;
    if (in.windowCloseRequested() || (in.KeyPressed(bloom::Key::Escape) && !playSceneKeys))
      engine.RequestQuit();
    if (in.KeyPressed(bloom::Key::F11)) render.ToggleFullscreen();
    if (in.KeyPressed(bloom::Key::F3)) overlay->visible = !overlay->visible;
    if (o.screenshotEvery > 0 && frames % o.screenshotEvery == 0 && o.screenshotDir) {
      fs::create_directories(*o.screenshotDir);
      char name[32];
      std::snprintf(name, sizeof name, "frame%06d.png", frames);
      render.SaveScreenshot((fs::path(*o.screenshotDir) / name).string());
    }
  }
  const double seconds = bloom::Time::realtimeSinceStartup() - startReal;
  engine.Quit();
  if (recorder) recorder->Save();
  if (o.screenshotFile) {
    render.RenderScreenNow();
    render.SaveScreenshot(*o.screenshotFile);
  }
  // A won level is left for the next one: the next run opens it.
  if (!headless && NextLevelAfterWin() > 0) StoreLevelToPlay(NextLevelAfterWin());
  if (o.level || headless) std::printf("%s\n", OutcomeLine(o.stats, frames, seconds).c_str());
  return 0;
}

}  // namespace app

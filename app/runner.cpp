#include "app/runner.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/engine_setup.h"
#include "app/file_options.h"
#include "app/outcome_line.h"
#include "app/registration.h"
#include "app/window_manners.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/input/replay.h"
#include "engine/media/link_opener.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/picture_cache.h"
#include "engine/render/render_module.h"
#include "engine/store/data_folder.h"
#include "engine/store/store.h"
#include "game/play/debug_overlay.h"
#include "game/play/level_pointers.h"
#include "game/play/level_session.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"
#include "game/progress/player_data.h"
#include "game/progress/screens/scroll_menu.h"
#include "game/ui/play_scene_ui.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kPlayScene = "PlayScene";
constexpr const char* kStartScene = "StartScene";
constexpr int kFallbackFrames = 3600;  // one minute of play
constexpr int kBadOption = 2;          // the exit code of a command line error
// A paused window only waits for the player to come back: a few frames a second do.
constexpr auto kPausedFrameWait = std::chrono::milliseconds(50);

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

int OptionError(const std::string& message) {
  std::fprintf(stderr, "bloom: %s\n", message.c_str());
  return kBadOption;
}

// The level after the last recorded win of this run, or 0 before any win.
int NextLevelAfterWin() { return game::GameManager::curLevelsPack()->nextLevel; }

// Content, component kinds and saved data; 0, or the exit code of what failed.
int SetUp(const Options& o, const std::string& executablePath) {
  if (std::string error = CheckFileOptions(o); !error.empty()) return OptionError(error);
  const fs::path content =
      o.contentDir ? fs::path(*o.contentDir)
                   : bloom::Resources::DefaultContentRoot(executablePath, BLOOM_SOURCE_CONTENT_DIR);
  if (!fs::is_directory(content)) {
    std::fprintf(stderr, "bloom: content folder '%s' not found\n", content.string().c_str());
    return 1;
  }
  bloom::Resources::SetContentRoot(content);
  RegisterEverything();
  bloom::Store::SetCurrent(bloom::Store::OpenInDataFolder(bloom::ResolveDataFolder(o.dataDir)));
  bloom::SetPictureCacheFolder(bloom::DefaultCacheFolder());
  if (o.level && !game::LevelExists(*o.level))
    return OptionError("--level " + std::to_string(*o.level) + ": no such level (levels 1 to " +
                       std::to_string(game::PlayableLevelCount()) + " exist)");
  game::ClampLevelPointers();
  return 0;
}

struct DisplayChoice {
  std::unique_ptr<bloom::Display> display;
  bool headless = false;
  // A run meant for a window that found none: it must still end by itself.
  bool fellBackToHeadless = false;
};

DisplayChoice ChooseDisplay(const Options& o) {
  DisplayChoice choice;
  choice.headless = o.headless || o.dumpScene.has_value();
  if (!choice.headless) {
    choice.display = bloom::CreateWindowDisplay({.placement = LoadWindowPlacement(bloom::Store::Current())});
    if (!choice.display) {
      bloom::log::Warning("no window could be opened; running headless until the level ends");
      choice.headless = choice.fellBackToHeadless = true;
    }
  }
  if (choice.headless)
    choice.display = bloom::CreateHeadlessDisplay();
  else
    bloom::UseSystemLinkHandler();  // headless runs only log the links they would open
  if (o.replayFile && !choice.headless)
    bloom::log::Warning("--replay drives headless runs; the window takes live input");
  return choice;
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

// The running game: the engine with its modules, and what the frame loop needs.
struct Game {
  bloom::Engine engine;
  bloom::InputModule* input = nullptr;
  bloom::RenderModule* render = nullptr;
  std::unique_ptr<bloom::InputRecorder> recorder;
  game::DebugOverlay* overlay = nullptr;
  // The last frame a replay still has input for (0 without one).
  long lastInputFrame = 0;
};

struct LoopResult {
  int frames = 0;
  double seconds = 0;  // real time
};

// Whether the scene steps back itself on Esc (play scene: to the level
// selection, level selection: to the start screen); elsewhere Esc quits.
bool SceneTakesEscape(bloom::Engine& engine) {
  return engine.FindObjectOfType<game::PlaySceneUI>() || engine.FindObjectOfType<game::ScrollMenu>();
}

// What the keys do in the window (a headless run has none). `sceneTakesEsc`
// is asked before the frame: a scene that steps back has been replaced by
// the time the frame ends, and the key must not quit the next one too.
void HandleKeys(const bloom::InputState& in, Game& g, bool sceneTakesEsc) {
  if (in.windowCloseRequested() || (in.KeyPressed(bloom::Key::Escape) && !sceneTakesEsc))
    g.engine.RequestQuit();
  if (in.KeyPressed(bloom::Key::F11)) g.render->ToggleFullscreen();
  if (in.KeyPressed(bloom::Key::F3)) g.overlay->visible = !g.overlay->visible;
}

void SaveScreenshotIfDue(const Options& o, int frames, Game& g) {
  if (o.screenshotEvery <= 0 || frames % o.screenshotEvery != 0 || !o.screenshotDir) return;
  char name[32];
  std::snprintf(name, sizeof name, "frame%06d.png", frames);
  g.render->SaveScreenshot((fs::path(*o.screenshotDir) / name).string());
}

LoopResult RunFrames(const Options& o, const DisplayChoice& choice, Game& g) {
  const bool untilEnd = o.untilEnd || choice.fellBackToHeadless;
  const int frameLimit = o.frames.value_or(choice.fellBackToHeadless ? kFallbackFrames : -1);
  LoopResult result;
  auto done = [&] {
    if (frameLimit >= 0 && result.frames >= frameLimit) return true;
    // A won level ends the run once its result is saved, on the frame after.
    if (untilEnd && game::LevelSession::Finished()) return true;
    // A stuck level ends a headless run too, once the replay has no more input.
    if (untilEnd && choice.headless && result.frames > g.lastInputFrame && game::LevelSession::Stuck())
      return true;
    return g.engine.quitRequested();
  };
  double lastReal = bloom::Time::realtimeSinceStartup();
  const double startReal = lastReal;
  while (!done()) {
    float dt = kHeadlessFrame;
    if (!choice.headless) {
      const double now = bloom::Time::realtimeSinceStartup();
      dt = static_cast<float>(std::min(now - lastReal, 0.1));
      lastReal = now;
    }
    PassFocusEvents(g.render->display(), g.engine);
    const bool sceneTakesEsc = SceneTakesEscape(g.engine);
    g.engine.Frame(dt);
    ++result.frames;
    HandleKeys(g.input->state(), g, sceneTakesEsc);
    SaveScreenshotIfDue(o, result.frames, g);
    if (g.engine.paused() && !choice.headless) std::this_thread::sleep_for(kPausedFrameWait);
  }
  result.seconds = bloom::Time::realtimeSinceStartup() - startReal;
  return result;
}

// The expect object of a recorded run: the outcome it came to, and its stars
// exactly when it was won, so the recording replays as a level test.
nlohmann::json ExpectOf(const game::LevelReport& report) {
  nlohmann::json expect = {{"outcome", std::string(game::ToString(report.outcome))}};
  if (report.outcome == game::LevelOutcome::won) {
    expect["minStars"] = report.stars;
    expect["maxStars"] = report.stars;
  }
  return expect;
}

bloom::Vec2 MainCameraScreenToWorld(bloom::Vec2 screen) {
  bloom::Camera* camera = bloom::Camera::main();
  if (!camera) return screen;
  const bloom::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {world.x, world.y};
}

void Finish(const Options& o, bool headless, const LoopResult& loop, Game& g) {
  // Saved while the scene's camera still maps the screen to the world.
  if (g.recorder)
    g.recorder->SaveStrokes(MainCameraScreenToWorld, {{"expect", ExpectOf(game::LevelSession::Report())}});
  g.engine.Quit();
  if (auto placement = g.render->display().placement())
    SaveWindowPlacement(bloom::Store::Current(), *placement);
  if (o.screenshotFile) {
    g.render->RenderScreenNow();
    g.render->SaveScreenshot(*o.screenshotFile);
  }
  // A won level is left for the next one: the next run opens it.
  if (!headless && NextLevelAfterWin() > 0) StoreLevelToPlay(NextLevelAfterWin());
  // The window closes: where it was, and everything saved so far, reach the disk now.
  bloom::Store::Current().Flush();
  if (o.level || headless) {
    std::optional<RunStats> stats;
    if (o.stats) stats = MeasureRunStats(loop.frames, loop.seconds);
    std::printf("%s\n", OutcomeLine(game::LevelSession::Report(), stats).c_str());
  }
}

}  // namespace

int Run(const Options& o, const std::string& executablePath) {
  // Everything process-wide of this run lives here and goes when it returns,
  // newest first: the store is closed (and so flushes the switches written
  // without a flush) after the progress that uses it.
  bloom::Services services;
  bloom::Services::Scope installed(services);
  if (int failed = SetUp(o, executablePath)) return failed;

  DisplayChoice choice = ChooseDisplay(o);
  const int screenW = choice.display->width(), screenH = choice.display->height();
  auto source = MakeInputSource(o, choice.headless, screenW, screenH);
  if (o.replayFile && !source) return 1;
  Game g;
  if (auto* replay = dynamic_cast<bloom::ReplayInputSource*>(source.get()))
    g.lastInputFrame = replay->lastFrame();
  auto [input, render] = AddGameModules(g.engine, std::move(choice.display), std::move(source));
  g.input = &input;
  g.render = &render;
  if (o.recordFile) {
    g.recorder = std::make_unique<bloom::InputRecorder>(*o.recordFile);
    input.SetRecorder(g.recorder.get());
  }
  // Nothing shows a headless frame unless a screenshot is asked for every N frames.
  if (choice.headless && o.screenshotEvery == 0) render.SetScreenDrawing(false);

  if (o.dumpScene) {
    if (!g.engine.LoadSceneNow(*o.dumpScene)) return 1;
    DumpScene(g.engine);
    return 0;
  }
  if (o.level) StoreLevelToPlay(*o.level);
  game::LevelSession::Reset();
  // The start screen opens the game; a level to play opens the play scene.
  if (!g.engine.LoadSceneNow(o.scene.value_or(o.level ? kPlayScene : kStartScene))) return 1;
  g.overlay = g.engine.persistentScene().CreateObject("Debug Overlay")->AddComponent<game::DebugOverlay>();
  g.overlay->visible = o.debugOverlay;

  const LoopResult loop = RunFrames(o, choice, g);
  Finish(o, choice.headless, loop, g);
  return 0;
}

}  // namespace app

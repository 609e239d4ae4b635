// Level play: loading a level, and one whole headless frame of a level with
// water flowing (physics, the game's components and the drawing, water
// included). Baselines in the same run: copying the same templates straight
// into the scene, and the same frame without the water drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/object_template.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/inject/injection.h"
#include "engine/liquid/fluid_world.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/liquid/liquid_registration.h"
#include "engine/liquid/metaball_renderer.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/display.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_module.h"
#include "engine/render/render_registration.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_registration.h"
#include "game/play/game_controller.h"
#include "game/play/level_loader.h"
#include "game/play/offside_sink.h"
#include "game/play/play_registration.h"
#include "game/progress/player_data.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/terrain_registration.h"
#include "game/ui/stars_panel.h"
#include "game/ui/ui_registration.h"
#include "game/ui/win_dialog.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
  bloom::RegisterRenderResources();
  bloom::RegisterRenderComponents();
  bloom::RegisterParticleEffect();
  bloom::RegisterPhysicsComponents();
  bloom::RegisterLiquidComponents();
  RegisterPlayComponents();
  bloom::RegisterUiComponents();
  RegisterGameUiComponents();
  RegisterTerrainComponents();
}

LevelShape Shape(const char* prefab, bloom::Vec3 position, float degrees = 0) {
  return {prefab, position, bloom::Quat::FromEulerZDegrees(degrees), {1, 1, 1}};
}

// Two figures, then `water` particles in rows of 20 above them.
GameLevel FiguresAndWater(int water) {
  GameLevel level;
  level.levelShapes.push_back(Shape("Level/Ground", {-0.6f, -3.2f, 0}));
  level.levelShapes.push_back(Shape("Level/Rock", {1.6f, -3.4f, 0}));
  for (int i = 0; i < water; ++i)
    level.levelShapes.push_back(Shape("Liquid/Water", {-2.0f + 0.2f * static_cast<float>(i % 20),
                                                       -1.5f + 0.2f * static_cast<float>(i / 20), 0}));
  return level;
}

// The play scene's engine as the headless game runs it.
std::unique_ptr<bloom::Engine> PlayEngine() {
  RegisterOnce();
  auto engine = std::make_unique<bloom::Engine>();
  engine->AddModule<bloom::InjectModule>();
  engine->AddModule<bloom::PhysicsModule>();
  engine->AddModule<bloom::RenderModule>(bloom::CreateHeadlessDisplay());
  return engine;
}

void BM_LoadLevel(benchmark::State& state) {
  auto engine = PlayEngine();
  engine->ResetActiveScene("Loading");
  const GameLevel level = FiguresAndWater(static_cast<int>(state.range(0)));
  LevelLoader::LoadLevel(level);  // warms the template cache
  for (auto _ : state) {
    LevelLoader::ClearLevel();
    LevelLoader::LoadLevel(level);
  }
  state.counters["objects"] = static_cast<double>(level.levelShapes.size());
}
BENCHMARK(BM_LoadLevel)->Arg(300)->Unit(benchmark::kMillisecond);

// The same objects copied with the scene's own template copy, and removed at once.
void BM_LoadLevelBaselineInstantiate(benchmark::State& state) {
  auto engine = PlayEngine();
  bloom::Scene& scene = engine->ResetActiveScene("Loading");
  const GameLevel level = FiguresAndWater(static_cast<int>(state.range(0)));
  std::vector<std::shared_ptr<bloom::ObjectTemplate>> sources;
  for (const LevelShape& s : level.levelShapes)
    sources.push_back(bloom::Resources::Load<bloom::ObjectTemplate>("Prefabs/" + s.prefabPath));
  std::vector<bloom::GameObject*> made;
  for (auto _ : state) {
    for (bloom::GameObject* o : made) engine->DestroyImmediate(o);
    made.clear();
    for (size_t i = 0; i < sources.size(); ++i)
      made.push_back(
          scene.Instantiate(*sources[i], level.levelShapes[i].position, level.levelShapes[i].rotation));
  }
}
BENCHMARK(BM_LoadLevelBaselineInstantiate)->Arg(300)->Unit(benchmark::kMillisecond);

// Water pours onto a slope, runs off its end and, once below the view, comes
// back in at the top: the particles never come to rest. With a cut, a hole in
// the slope lets part of it through. `drop` is the water's template.
class FlowingLevel {
 public:
  explicit FlowingLevel(int water, const char* drop = "Liquid/Water", bool cut = false, int perRow = 10)
      : engine_(PlayEngine()) {
    // The play scene as the game loads it, then the benchmark's own level.
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    PlayerData::packs()[0].lastOpenedLevel.setVal(901);
    engine_->LoadSceneNow("PlayScene");
    engine_->Frame(kFrame);
    // The benchmark brings drops that fell off back in at the top itself: the
    // sink would take them out of play, and their loss restart the level.
    if (auto* sink = engine_->FindObjectOfType<OffsideSink>()) sink->SetEnabled(false);
    LevelLoader::ClearLevel();
    GameLevel level;
    level.levelShapes.push_back(Shape("Level/Ground", {-0.8f, -1.0f, 0}, -25));
    level.levelShapes.push_back(Shape("Level/Rock", {1.8f, -3.6f, 0}, 10));
    for (int i = 0; i < water; ++i)
      level.levelShapes.push_back(Shape(drop, {-2.6f + 0.2f * static_cast<float>(i % perRow),
                                               0.5f + 0.2f * static_cast<float>(i / perRow), 0}));
    LevelLoader::LoadLevel(level);
    engine_->Frame(kFrame);
    if (cut) {
      Polygon2D hole;
      for (int k = 0; k < 24; ++k) {
        const float a = 2 * bloom::kPi * static_cast<float>(k) / 24;
        hole.AddPoint(bloom::Vec2{-0.6f + 0.7f * std::cos(a), -0.8f + 0.7f * std::sin(a)});
      }
      Destruction2D::DestroyByPolygonAll(hole, Destruction2DLayer::Create());
    }
    for (int i = 0; i < 240; ++i) Frame();  // the pour reaches its steady flow
  }

  void Frame() {
    engine_->Frame(kFrame);
    for (bloom::LiquidParticle* p : bloom::LiquidParticle::EnabledIn(engine_->activeScene())) {
      bloom::Transform& t = p->transform();
      if (t.position().y > -5.6f) continue;
      t.SetPosition({-2.4f + 0.05f * static_cast<float>(recycled_++ % 16), 4.0f, 0});
      if (auto* body = p->gameObject().GetComponent<bloom::Rigidbody2D>()) body->SetVelocity({0.5f, 0});
      if (auto* fluid = bloom::FluidWorld::Of(engine_->activeScene())) fluid->SetVelocityOf(*p, {0.5f, 0});
    }
  }
  bloom::Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<bloom::Engine> engine_;
  int recycled_ = 0;
};

// The play scene's interface: switched off, or the top bar with the win
// dialog open and its stars flying in again and again.
enum class Interface { off, winDialog };

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void Measure(benchmark::State& state, FlowingLevel& level, bool drawWater, Interface ui = Interface::off) {
  if (auto* water = level.engine().FindObjectOfType<bloom::MetaballRenderer>()) water->SetEnabled(drawWater);
  bloom::Canvas* canvas = level.engine().FindObjectOfType<bloom::Canvas>();
  WinDialog* dialog = WinDialog::instance();
  if (!canvas || !dialog) {
    state.SkipWithError("the play scene has no interface");
    return;
  }
  canvas->SetEnabled(ui != Interface::off);
  if (ui == Interface::winDialog) GameController::instance()->stars = 3;
  int frame = 0;
  double slowest = 0;
  for (auto _ : state) {
    if (ui == Interface::winDialog && frame++ % 180 == 0) {
      for (const auto& star : dialog->starsPanel->goldStars) star->SetOpacity(0);
      dialog->Show(true);
    }
    const double start = ThreadMilliseconds();
    level.Frame();
    slowest = std::max(slowest, ThreadMilliseconds() - start);
  }
  // In this thread's processor time: on a busy machine a frame's wall time
  // also counts the waits for the processor.
  state.counters["slowest_cpu_ms"] = slowest;
  state.counters["particles"] =
      static_cast<double>(bloom::LiquidParticle::EnabledIn(level.engine().activeScene()).size());
}

void RunFrames(benchmark::State& state, bool drawWater, Interface ui = Interface::off) {
  FlowingLevel level(static_cast<int>(state.range(0)));
  Measure(state, level, drawWater, ui);
}

void BM_PlayFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_PlayFrame)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_PlayFrameWithUI(benchmark::State& state) { RunFrames(state, true, Interface::winDialog); }
BENCHMARK(BM_PlayFrameWithUI)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_PlayFrameWithoutWaterDrawing(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_PlayFrameWithoutWaterDrawing)->Arg(400)->Unit(benchmark::kMillisecond);

// The frame's own cost beside the water: the play scene with its interface
// and `N` water particles that neither move (body and collider switched off)
// nor are drawn. Everything else a frame does still runs, so the figure should
// not grow with the particle count.
void BM_PlayFrameBesideIdleWater(benchmark::State& state) {
  auto engine = PlayEngine();
  bloom::Services::Current().Reset();
  bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
  PlayerData::packs()[0].lastOpenedLevel.setVal(901);
  engine->LoadSceneNow("PlayScene");
  engine->Frame(kFrame);
  LevelLoader::ClearLevel();
  // 4,000 drops 0.2 apart do not fit in the view: the idle drops lie in a
  // grid 0.1 apart, their bodies and colliders off before the first step.
  GameLevel level = FiguresAndWater(0);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i)
    level.levelShapes.push_back(Shape("Liquid/Water", {-4.0f + 0.1f * static_cast<float>(i % 80),
                                                       -1.5f + 0.1f * static_cast<float>(i / 80), 0}));
  LevelLoader::LoadLevel(level);
  for (bloom::LiquidParticle* p : bloom::LiquidParticle::EnabledIn(engine->activeScene())) {
    for (bloom::Component* c : p->gameObject().components())
      if (c != p) c->SetEnabled(false);
  }
  engine->Frame(kFrame);
  if (auto* water = engine->FindObjectOfType<bloom::MetaballRenderer>()) water->SetEnabled(false);
  for (int i = 0; i < 10; ++i) engine->Frame(kFrame);
  for (auto _ : state) engine->Frame(kFrame);
  state.counters["particles"] =
      static_cast<double>(bloom::LiquidParticle::EnabledIn(engine->activeScene()).size());
}
BENCHMARK(BM_PlayFrameBesideIdleWater)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// A whole frame, drawn, of many drops of the particle fluid flowing through a
// cut in the slope; the baseline is the same with a Box2D circle per drop.
void BM_PlayFlow(benchmark::State& state) {
  FlowingLevel level(static_cast<int>(state.range(0)), "Liquid/FluidWater", true, 20);
  Measure(state, level, true);
}
BENCHMARK(BM_PlayFlow)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_PlayFlowCircles(benchmark::State& state) {
  FlowingLevel level(static_cast<int>(state.range(0)), "Liquid/Water", true, 20);
  Measure(state, level, true);
}
BENCHMARK(BM_PlayFlowCircles)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game

// What the core costs every level: copying the water's templates when the
// level loads, and one frame over many idle components. Each has a simpler
// baseline measured in the same run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object_template.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace bloom {
namespace {

// Stands in for a rigid body: a few number and flag settings, no behaviour.
class BenchBody : public Component {
 public:
  float mass = 1;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool fixedRotation = false;
  bool isKinematic = false;
  // These names are the keys a template's JSON uses for the settings, so they must agree with the
  // text of kWaterDrop.
  void Reflect(Reflector& r) override {
    r("mass", mass);
    r("linearDrag", linearDrag);
    r("angularDrag", angularDrag);
    r("gravityScale", gravityScale);
    r("fixedRotation", fixedRotation);
    r("isKinematic", isKinematic);
  }
};

// Overrides Update with an empty body, so what is measured is the cost of reaching it and not of
// any work.
class IdleStep : public Component {
 public:
  void Update() override {}
};

// "type" must be the name BenchBody is registered under, or the template has no such component to
// make.
constexpr const char* kWaterDrop = R"({
  "name": "WaterDrop", "tag": "Metaball_liquid",
  "transform": {"position": [0, 0, 0], "scale": [0.2, 0.2, 1]},
  "components": [{"type": "BenchBody", "mass": 0.1, "linearDrag": 0.2, "angularDrag": 0.05,
                  "gravityScale": 1, "fixedRotation": true, "isKinematic": false}]})";

// A content folder holding the water drop's template while the benchmark runs.
class WaterContent {
 public:
  // Remembers the old content root before replacing it, so the destructor can put it back.
  WaterContent() : previous_(Resources::ContentRoot()) {
    ComponentRegistry::Get().Register<BenchBody>("BenchBody");
    // The process id keeps two benchmark runs at the same time out of each other's folder.
    root_ = std::filesystem::temp_directory_path() / ("bloom-core-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Prefabs");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before anything loads it.
    std::ofstream(root_ / "Prefabs" / "WaterDrop.json") << kWaterDrop;
    Resources::SetContentRoot(root_);
  }
  ~WaterContent() {
    Resources::SetContentRoot(previous_);
    std::error_code ec;
    // The error code overload is used because an exception leaving a destructor would end the
    // program.
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

// Lays drops out in rows of 20, 0.1 apart: drop 45 is at x 0.5, y 0.2. The second division is on
// ints, which is what makes the rows.
Vec3 DropPosition(int i) { return {static_cast<float>(i % 20) * 0.1f, static_cast<float>(i / 20) * 0.1f, 0}; }

void BM_InstantiateTemplate(benchmark::State& state) {
  // Declared before the engine, so it is destroyed after it, and the folder is there for as long
  // as the engine is.
  WaterContent content;
  Engine engine;
  // The path is relative to the content root and leaves out ".json". Loading happens before the
  // loop, so only the copying is timed.
  TemplateRef drop = Resources::Load<ObjectTemplate>("Prefabs/WaterDrop");
  if (!drop) {
    state.SkipWithError("template did not load");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Replacing the scene, and with it the drops of the previous iteration, is kept out of the
    // timing.
    state.PauseTiming();
    Scene& scene = engine.ResetActiveScene("Water");
    state.ResumeTiming();
    for (int i = 0; i < count; ++i)
      benchmark::DoNotOptimize(scene.Instantiate(*drop, DropPosition(i), Quat()));
  }
  // Counts drops rather than iterations, so the rate is per object and compares directly with the
  // baseline's.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InstantiateTemplate)->Arg(300)->Unit(benchmark::kMicrosecond);

// Baseline: the same objects made by code, without content.
void BM_InstantiateByCode(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Scene& scene = engine.ResetActiveScene("Water");
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) {
      GameObject* o = scene.CreateObject("WaterDrop");
      o->SetTag("Metaball_liquid");
      o->transform().SetPosition(DropPosition(i));
      o->transform().SetLocalScale({0.2f, 0.2f, 1});
      // The concrete type is known here, so the fields are assigned directly, with no lookup by
      // name; that is part of what the template version is compared against.
      auto* body = o->AddComponent<BenchBody>();
      body->mass = 0.1f;
      body->fixedRotation = true;
      benchmark::DoNotOptimize(body);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InstantiateByCode)->Arg(300)->Unit(benchmark::kMicrosecond);

// Gives each component an object of its own. The pointers belong to the engine's scene, so the
// engine must outlive the returned list.
std::vector<Component*> MakeIdleComponents(Engine& engine, int count) {
  std::vector<Component*> out;
  for (int i = 0; i < count; ++i)
    out.push_back(engine.activeScene().CreateObject("Idle")->AddComponent<IdleStep>());
  engine.Frame(1.0f / 60.0f);  // their Start steps are behind them
  return out;
}

void BM_IdleComponents(benchmark::State& state) {
  Engine engine;
  MakeIdleComponents(engine, static_cast<int>(state.range(0)));
  // Times whole frames, so the engine's fixed cost per frame is included in the cost per
  // component.
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Baseline: the bare virtual calls a frame cannot avoid.
void BM_IdleComponentsBareCalls(benchmark::State& state) {
  Engine engine;
  std::vector<Component*> components = MakeIdleComponents(engine, static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (Component* c : components) {
      // Makes the compiler treat the pointer as used and unknown, so it cannot drop the call to an
      // empty Update or bind it ahead of time.
      benchmark::DoNotOptimize(c);
      c->Update();
    }
  // Both idle benchmarks count one item per component and round, so their difference is what the
  // frame adds to the bare call.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleComponentsBareCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bloom

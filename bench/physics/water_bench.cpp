// Time per physics step of water settling in a container: circle drops of
// radius 0.1 poured into a basin traced from a picture, against the same
// drops in a basin of three boxes as the baseline, and against the traced
// basin without the guard that keeps drops from ending a step inside ground
// (what the guard costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/physics/water_scene.h"

namespace bloom::bench {
namespace {

// Each scene runs the first 3 s after the pour, while the water falls and settles.
constexpr int kStepsPerScene = 150;

template <class MakeGround>
void RunWater(benchmark::State& state, MakeGround makeGround, bool guard = true) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<WaterScene> scene;
  int step = kStepsPerScene;
  for (auto _ : state) {
    if (step == kStepsPerScene) {
      state.PauseTiming();
      scene.reset();
      scene = std::make_unique<WaterScene>(StaticPolygonShapes::ConvexPieces, guard);
      makeGround(*scene);
      scene->Pour(count);
      step = 0;
      state.ResumeTiming();
    }
    scene->Step();
    ++step;
  }
  state.counters["drops"] = count;
}

void BM_WaterStepTracedBasin(benchmark::State& state) {
  RunWater(state, [](WaterScene& s) { s.TracedGround(Basin()); });
}
BENCHMARK(BM_WaterStepTracedBasin)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WaterStepUnguarded(benchmark::State& state) {
  RunWater(
      state, [](WaterScene& s) { s.TracedGround(Basin()); }, false);
}
BENCHMARK(BM_WaterStepUnguarded)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WaterStepBoxBasin(benchmark::State& state) {
  RunWater(state, [](WaterScene& s) {
    s.BoxGround({0, -2.75f}, {10, 0.5f});
    s.BoxGround({-4.75f, 0}, {0.5f, 6});
    s.BoxGround({4.75f, 0}, {0.5f, 6});
  });
}
BENCHMARK(BM_WaterStepBoxBasin)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

// Box2D circles against the particle fluid in one scene, up to 4,000 drops:
// a basin 16 units deep, the drops poured from just above its floor. Both
// report their slowest step.
constexpr int kDeepBasinPixels = 512;
constexpr float kDeepPourBottom = -6.6f;

template <class Pour>
void RunDeepWater(benchmark::State& state, Pour pour) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<WaterScene> scene;
  int step = kStepsPerScene;
  double worst = 0;
  for (auto _ : state) {
    if (step == kStepsPerScene) {
      state.PauseTiming();
      scene.reset();
      scene = std::make_unique<WaterScene>();
      scene->TracedGround(Basin(0, kDeepBasinPixels));
      pour(*scene, count);
      scene->Step();  // the first step builds the ground's shapes: not a step of the water
      step = 0;
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    scene->Step();
    worst = std::max(
        worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ++step;
  }
  state.counters["drops"] = count;
  state.counters["worst_ms"] = worst;
}

void BM_WaterStep(benchmark::State& state) {
  RunDeepWater(state, [](WaterScene& s, int count) { s.Pour(count, 0, kDeepPourBottom); });
}
BENCHMARK(BM_WaterStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_FluidStep(benchmark::State& state) {
  RunDeepWater(state, [](WaterScene& s, int count) { s.PourFluid(count, kDeepPourBottom); });
}
BENCHMARK(BM_FluidStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bloom::bench

// Our tweens against libtweeny's on the same work: N values eased with
// easeOutQuad over 2 s, advanced one 1/60 s frame per iteration. Ours run as
// the game runs them (a Tweener component on an object, driven by the engine's
// frame); tweeny's are bare interpolators stepped by hand, so the pair shows
// what owning the tweens and checking their targets costs on top.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_TweenValues(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bloom::Engine engine;
  bloom::GameObject* owner = engine.activeScene().CreateObject("Owner");
  std::vector<float> values(n);
  auto restart = [&] {
    for (int i = 0; i < n; ++i)
      bloom::tween::Value(*owner, 0, 1, 2.0f, [&values, i](float v) { values[i] = v; });
  };
  restart();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 110 == 0) {  // before they end, a fresh set (the old ones finish meanwhile)
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    engine.Frame(kFrame);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_TweenValues)->Arg(100)->Arg(1000);

void BM_TweenyValues(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<tweeny::tween<float>> tweens;
  std::vector<float> values(n);
  auto restart = [&] {
    tweens.clear();
    for (int i = 0; i < n; ++i)
      tweens.push_back(tweeny::from(0.0f).to(1.0f).during(2000).via(tweeny::easing::quadraticOut));
  };
  restart();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 110 == 0) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    for (int i = 0; i < n; ++i) values[i] = tweens[i].step(16);
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_TweenyValues)->Arg(100)->Arg(1000);

}  // namespace

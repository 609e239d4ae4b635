// Showing a finished 540x960 screen picture in a window: the upload into the
// streaming texture and the letter-boxed copy. Measured with whatever video
// driver is present (SDL's software renderer under the dummy driver).
#include <benchmark/benchmark.h>

#include "engine/render/display.h"

namespace bloom {
namespace {

void BM_WindowPresent(benchmark::State& state, int width, int height) {
  auto display = CreateWindowDisplay({.title = "bench", .width = width, .height = height, .vsync = false});
  if (!display) {
    state.SkipWithError("no window can be opened here");
    return;
  }
  PixelSurface frame(width, height, {30, 60, 90, 255});
  for (auto _ : state) display->Present(frame);
}
BENCHMARK_CAPTURE(BM_WindowPresent, 540x960, 540, 960)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bloom

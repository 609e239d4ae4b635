// Outline tracing of a ground picture: a full trace, a re-trace after one
// small erase (against the full trace as its baseline), and the convex
// decomposition of the traced ground.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/physics/internal/convex_decomposition.h"
#include "engine/physics/outline_tracer.h"

namespace {

using bloom::OutlinePaths;
using bloom::PixelRect;

struct Picture {
  int size;
  std::vector<std::uint8_t> rgba;

  explicit Picture(int s) : size(s), rgba(static_cast<std::size_t>(s) * s * 4, 0) {}
  bloom::RgbaView view() const { return {rgba.data(), size, size, size * 4}; }
  std::uint8_t& Alpha(int x, int y) { return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3]; }

  // Pixels whose centres are inside the disc get `alpha`; returns their bounds.
  PixelRect Disc(float cx, float cy, float r, std::uint8_t alpha) {
    const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(size, static_cast<int>(cx + r) + 2);
    const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(size, static_cast<int>(cy + r) + 2);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        if (dx * dx + dy * dy <= r * r) Alpha(x, y) = alpha;
      }
    }
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
};

// An opaque band with a wavy top and 50 erased circles, as the terrain has
// after a few cuts.
const Picture& Ground(int size) {
  static Picture picture = [size] {
    Picture p(size);
    const float s = size / 1024.0f;
    for (int x = 0; x < size; ++x) {
      const int top = static_cast<int>(s * (600 + 40 * std::sin(x / (90 * s)) + 15 * std::sin(x / (23 * s))));
      for (int y = 0; y < top; ++y) p.Alpha(x, y) = 255;
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<float> along(0, static_cast<float>(size)), depth(50 * s, 620 * s),
        radius(8 * s, 40 * s);
    for (int i = 0; i < 50; ++i) p.Disc(along(random), depth(random), radius(random), 0);
    return p;
  }();
  return picture;
}

const bloom::OutlineTraceSettings kSettings{.pixelsPerUnit = 100, .pivot = {512, 512}};

void CountPoints(benchmark::State& state, const OutlinePaths& paths) {
  std::size_t points = 0, most = 0;
  for (const auto& path : paths) {
    points += path.size();
    most = std::max(most, path.size());
  }
  state.counters["paths"] = static_cast<double>(paths.size());
  state.counters["points"] = static_cast<double>(points);
  state.counters["most_points"] = static_cast<double>(most);
}

void BM_TracePicture(benchmark::State& state) {
  const Picture& ground = Ground(static_cast<int>(state.range(0)));
  OutlinePaths paths;
  for (auto _ : state) {
    paths = bloom::TraceOutlines(ground.view(), kSettings);
    benchmark::DoNotOptimize(paths.data());
  }
  CountPoints(state, paths);
}
BENCHMARK(BM_TracePicture)->Arg(1024)->Unit(benchmark::kMicrosecond);

// One disc of radius 12 erased near the surface and traced as a change, then
// painted back and traced again: every iteration is one small change.
void BM_RetracePicture(benchmark::State& state) {
  Picture ground = Ground(static_cast<int>(state.range(0)));
  bloom::OutlineTracer tracer;
  tracer.Trace(ground.view(), kSettings);
  std::mt19937 random(9);
  std::uniform_real_distribution<float> along(20, ground.size - 20.0f), depth(480, 640);
  std::vector<std::uint8_t> saved;
  bool erased = false;
  PixelRect rect;
  for (auto _ : state) {
    if (!erased) {
      const float cx = along(random), cy = depth(random);
      rect = {static_cast<int>(cx) - 14, static_cast<int>(cy) - 14, 29, 29};
      saved.clear();
      for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) saved.push_back(ground.Alpha(x, y));
      }
      ground.Disc(cx, cy, 12, 0);
    } else {
      std::size_t i = 0;
      for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) ground.Alpha(x, y) = saved[i++];
      }
    }
    erased = !erased;
    benchmark::DoNotOptimize(tracer.Retrace(ground.view(), rect).data());
  }
  CountPoints(state, tracer.paths());
}
BENCHMARK(BM_RetracePicture)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_DecomposeTracedGround(benchmark::State& state) {
  const OutlinePaths paths = bloom::TraceOutlines(Ground(static_cast<int>(state.range(0))).view(), kSettings);
  std::size_t pieces = 0;
  for (auto _ : state) {
    const auto convex = bloom::DecomposeConvex(paths);
    pieces = convex.size();
    benchmark::DoNotOptimize(convex.data());
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_DecomposeTracedGround)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

// What taking the slivers costs each erase: one cutter-sized erase (a disc of
// 60 pixels' radius, the stroke cutter at the screen's 60 pixels a unit) on a
// solid ground picture, alone (BM_CutterErase) and followed by the sliver
// cleanup around it (BM_CutterEraseAndSlivers). Both start each iteration
// from the same copy of the picture, so the copy costs both the same.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/raster.h"
#include "engine/render/raster_surface.h"
#include "game/terrain/sliver_cleanup.h"

namespace game {
namespace {

constexpr int kSide = 600;
constexpr float kRadius = 60;
constexpr int kEdges = 60;

struct Disc {
  std::vector<bloom::RasterVertex> vertices;
  std::vector<int> indices;
  PixelBox box;
};

Disc MakeDisc(bloom::Vec2 centre) {
  Disc d;
  d.vertices.push_back({centre});
  for (int i = 0; i < kEdges; ++i) {
    const float t = 2 * bloom::kPi * static_cast<float>(i) / kEdges;
    d.vertices.push_back({centre + bloom::Vec2(std::cos(t), std::sin(t)) * kRadius});
    d.indices.insert(d.indices.end(), {0, 1 + i, 1 + (i + 1) % kEdges});
  }
  const int r = static_cast<int>(kRadius) + 1;
  d.box = {static_cast<int>(centre.x) - r, static_cast<int>(centre.y) - r, 2 * r, 2 * r};
  return d;
}

void Erase(benchmark::State& state, bool slivers) {
  // A pocket the disc's top just misses, so some of its erases leave a sliver.
  bloom::PixelSurface picture(kSide, kSide, bloom::Rgba8{120, 80, 40, 255});
  for (int y = 361; y < 420; ++y)
    for (int x = 200; x < 400; ++x) picture.set(x, y, {});
  const bloom::RasterState erase{.op = bloom::RasterOp::Erase};
  const Disc disc = MakeDisc({300, 300});
  bloom::PixelSurface target;
  for (auto _ : state) {
    target = picture;
    if (slivers) {
      const SliverCleanup cleanup(target, disc.box);
      bloom::RasterizeTriangles(target, erase, disc.vertices, disc.indices);
      benchmark::DoNotOptimize(cleanup.Run(target));
    } else {
      bloom::RasterizeTriangles(target, erase, disc.vertices, disc.indices);
    }
    benchmark::DoNotOptimize(target.pixels().data());
  }
}

void BM_CutterErase(benchmark::State& state) { Erase(state, false); }
void BM_CutterEraseAndSlivers(benchmark::State& state) { Erase(state, true); }

BENCHMARK(BM_CutterErase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutterEraseAndSlivers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game

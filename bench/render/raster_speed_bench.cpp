// The textured paths of the rasterizer one at a time, as a frame uses them:
// a sky stretched over the screen, ground pictures at half size, small drops,
// and the slower cases (turned, tinted, coloured corners) beside them. Each
// reports pixels drawn per second, so the cost per pixel can be compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/render/raster.h"

namespace bloom {
namespace {

constexpr int kScreenWidth = 540, kScreenHeight = 960;
constexpr Rgba8 kScreenColour{10, 20, 30, 255};

PixelSurface Sky(int width, int height) {
  PixelSurface s(width, height);
  for (int y = 0; y < height; ++y)
    for (Rgba8& p : s.row(y)) p = {static_cast<std::uint8_t>(40 + y * 150 / height), 120, 200, 255};
  return s;
}

// An opaque disc with a soft rim in a transparent square.
PixelSurface Disc(int side, Rgba8 colour) {
  PixelSurface s(side, side);
  const float c = side * 0.5f, r = side * 0.42f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      const float a = std::clamp((r - d) / 2.0f, 0.0f, 1.0f);
      if (a > 0) s.set(x, y, {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(a * 255)});
    }
  return s;
}

// A w x h rectangle at (x, y) showing the whole texture, turned by angle
// (radians) about its centre.
std::array<RasterVertex, 4> Quad(float x, float y, float w, float h, float angle = 0,
                                 Color colour = Color::White()) {
  const float cx = x + w / 2, cy = y + h / 2, c = std::cos(angle), s = std::sin(angle);
  const auto corner = [&](float dx, float dy, float u, float v) {
    return RasterVertex{
        .position = {cx + c * dx - s * dy, cy + s * dx + c * dy}, .uv = {u, v}, .color = colour};
  };
  return {corner(-w / 2, -h / 2, 0, 0), corner(-w / 2, h / 2, 0, 1), corner(w / 2, h / 2, 1, 1),
          corner(w / 2, -h / 2, 1, 0)};
}

void Run(benchmark::State& state, const PixelSurface& texture, TextureFilter filter,
         const std::array<RasterVertex, 4>& quad, std::int64_t pixelsPerDraw) {
  PixelSurface screen(kScreenWidth, kScreenHeight, kScreenColour);
  const RasterState raster{.texture = &texture, .filter = filter};
  for (auto _ : state) {
    RasterizeQuad(screen, raster, quad);
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixelsPerDraw);
}

void BM_RasterSkyStretched(benchmark::State& state) {
  const PixelSurface sky = Sky(512, 1024);
  Run(state, sky, TextureFilter::Bilinear, Quad(0, 0, kScreenWidth, kScreenHeight),
      std::int64_t{kScreenWidth} * kScreenHeight);
}
BENCHMARK(BM_RasterSkyStretched)->Unit(benchmark::kMicrosecond);

void BM_RasterSkyTurned(benchmark::State& state) {
  const PixelSurface sky = Sky(512, 1024);
  Run(state, sky, TextureFilter::Bilinear, Quad(20, 100, 500, 700, 0.3f), 500 * 700);
}
BENCHMARK(BM_RasterSkyTurned)->Unit(benchmark::kMicrosecond);

void BM_RasterSkyTinted(benchmark::State& state) {
  const PixelSurface sky = Sky(512, 1024);
  Run(state, sky, TextureFilter::Bilinear,
      Quad(0, 0, kScreenWidth, kScreenHeight, 0, {0.9f, 0.8f, 1.0f, 0.75f}),
      std::int64_t{kScreenWidth} * kScreenHeight);
}
BENCHMARK(BM_RasterSkyTinted)->Unit(benchmark::kMicrosecond);

void BM_RasterGroundHalfSize(benchmark::State& state) {
  const PixelSurface ground = Disc(1024, {120, 80, 40, 255});
  Run(state, ground, TextureFilter::Point, Quad(10, 200, 512, 512), 512 * 512);
}
BENCHMARK(BM_RasterGroundHalfSize)->Unit(benchmark::kMicrosecond);

void BM_RasterGroundBilinear(benchmark::State& state) {
  const PixelSurface ground = Disc(1024, {120, 80, 40, 255});
  Run(state, ground, TextureFilter::Bilinear, Quad(10, 200, 512, 512), 512 * 512);
}
BENCHMARK(BM_RasterGroundBilinear)->Unit(benchmark::kMicrosecond);

void BM_RasterDrops(benchmark::State& state) {
  const PixelSurface drop = Disc(32, {60, 140, 255, 255});
  PixelSurface screen(kScreenWidth, kScreenHeight, kScreenColour);
  const RasterState raster{.texture = &drop, .filter = TextureFilter::Bilinear};
  constexpr int kDrops = 60;
  constexpr float kSide = 30.7f;  // 32 texels at 100 per unit, 96 pixels per unit
  for (auto _ : state) {
    for (int i = 0; i < kDrops; ++i)
      RasterizeQuad(screen, raster, Quad(30.3f + (i % 10) * 52.8f, 300.1f + (i / 10) * 48.0f, kSide, kSide));
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kDrops * 942);
}
BENCHMARK(BM_RasterDrops)->Unit(benchmark::kMicrosecond);

// Many tiny fading quads, as a particle effect draws them: the cost of a draw
// call itself.
void BM_RasterParticles(benchmark::State& state) {
  const PixelSurface spark = Disc(8, {255, 230, 160, 255});
  PixelSurface screen(kScreenWidth, kScreenHeight, kScreenColour);
  const RasterState raster{.texture = &spark, .filter = TextureFilter::Bilinear};
  constexpr int kParticles = 500;
  for (auto _ : state) {
    for (int i = 0; i < kParticles; ++i) {
      const Color fading{1, 1, 1, 1.0f - i / float{kParticles}};
      RasterizeQuad(screen, raster,
                    Quad(20.3f + (i % 25) * 20.1f, 100.7f + (i / 25) * 37.3f, 6.4f, 6.4f, 0, fading));
    }
    benchmark::DoNotOptimize(screen.pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_RasterParticles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bloom

// The destruction pass on the CPU: a 1024x1024 picture copied into its cleared
// render target, cutter capsules erased on top, the result read back. Each
// figure has a floor measured beside it: the same bytes moved with plain
// memcpy / memset over spans worked out in advance.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/raster.h"
#include "engine/render/texture.h"

namespace bloom {
namespace {

constexpr int kCapsulePoints = 60;
constexpr float kCutterRadius = 40.0f;
// A cutter capsule of some 43,000 pixels, as one stroke segment of a finger cut.
constexpr float kCapsuleLength = 475.0f;

PixelSurface MakePicture(int side) {
  // Ground below a wavy line, sky (fully transparent) above it.
  PixelSurface picture(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float ground = side * (0.7f + 0.1f * std::sin(x * 0.02f));
      if (y < ground) {
        picture.set(
            x, y, {static_cast<std::uint8_t>(90 + x % 64), static_cast<std::uint8_t>(60 + y % 32), 30, 255});
      }
    }
  }
  return picture;
}

std::vector<Vec2> CapsuleOutline(Vec2 from, Vec2 to) {
  std::vector<Vec2> outline;
  const float heading = std::atan2(to.y - from.y, to.x - from.x);
  constexpr int kHalf = kCapsulePoints / 2;
  for (int i = 0; i < kHalf; ++i) {
    const float a = heading - kPi / 2 + kPi * i / (kHalf - 1);
    outline.push_back(to + Vec2(std::cos(a), std::sin(a)) * kCutterRadius);
  }
  for (int i = 0; i < kHalf; ++i) {
    const float a = heading + kPi / 2 + kPi * i / (kHalf - 1);
    outline.push_back(from + Vec2(std::cos(a), std::sin(a)) * kCutterRadius);
  }
  return outline;
}

// Capsules laid end to end along wandering strokes across the picture.
std::vector<std::vector<Vec2>> MakeCutterCapsules(int count, int side) {
  std::mt19937 random(20240601);
  std::uniform_real_distribution<float> position(0.1f * side, 0.9f * side);
  std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
  std::uniform_real_distribution<float> direction(-kPi, kPi);
  std::vector<std::vector<Vec2>> capsules;
  Vec2 at;
  float heading = 0;
  for (int i = 0; i < count; ++i) {
    if (i % 8 == 0) {
      at = {position(random), position(random)};
      heading = direction(random);
    }
    heading += turn(random);
    Vec2 next = at + Vec2(std::cos(heading), std::sin(heading)) * kCapsuleLength;
    if (next.x < 0 || next.x > side || next.y < 0 || next.y > side) {
      heading += kPi;  // turn back into the picture
      next = at + Vec2(std::cos(heading), std::sin(heading)) * kCapsuleLength;
    }
    capsules.push_back(CapsuleOutline(at, next));
    at = next;
  }
  return capsules;
}

std::vector<int> FanIndices(int points) {
  std::vector<int> indices;
  for (int i = 1; i + 1 < points; ++i) indices.insert(indices.end(), {0, i, i + 1});
  return indices;
}

std::array<RasterVertex, 4> WholeQuad(int side) {
  const float s = static_cast<float>(side);
  return {RasterVertex{.position = {0, 0}, .uv = {0, 0}}, RasterVertex{.position = {0, s}, .uv = {0, 1}},
          RasterVertex{.position = {s, s}, .uv = {1, 1}}, RasterVertex{.position = {s, 0}, .uv = {1, 0}}};
}

void ReadBack(const PixelSurface& from, PixelSurface& to) {
  std::copy(from.pixels().begin(), from.pixels().end(), to.pixels().begin());
  benchmark::DoNotOptimize(to.pixels().data());
  benchmark::ClobberMemory();
}

void BM_EraseMeshes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  constexpr int kSide = 1024;
  const PixelSurface picture = MakePicture(kSide);
  PixelSurface target(kSide, kSide), readBack(kSide, kSide);
  std::vector<std::vector<RasterVertex>> meshes;
  for (const auto& outline : MakeCutterCapsules(count, kSide)) {
    std::vector<RasterVertex>& mesh = meshes.emplace_back();
    for (Vec2 p : outline) mesh.push_back({.position = p});
  }
  const std::vector<int> fan = FanIndices(kCapsulePoints);
  const RasterState erase{.op = RasterOp::Erase};
  for (auto _ : state) {
    target.Clear({});
    RasterizeQuad(target, {.texture = &picture}, WholeQuad(kSide));
    for (const auto& mesh : meshes) RasterizeTriangles(target, erase, mesh, fan);
    ReadBack(target, readBack);
  }
  std::int64_t erased = 0;
  for (Rgba8 p : picture.pixels()) erased -= p.a == 0;
  for (Rgba8 p : readBack.pixels()) erased += p.a == 0;
  state.counters["erased_px"] = static_cast<double>(erased);
}
BENCHMARK(BM_EraseMeshes)->Arg(500)->Unit(benchmark::kMillisecond);

// The floor: the same picture copy and read-back, and the capsules' spans
// (worked out before timing) cleared with one memset each.
void BM_EraseMeshes_MemsetFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  constexpr int kSide = 1024;
  const PixelSurface picture = MakePicture(kSide);
  PixelSurface target(kSide, kSide), readBack(kSide, kSide);
  struct Span {
    int row, begin, end;
  };
  std::vector<Span> spans;
  std::int64_t area = 0;
  for (const auto& outline : MakeCutterCapsules(count, kSide)) {
    for (int row = 0; row < kSide; ++row) {
      const double y = row + 0.5;
      double left = kSide, right = 0;
      for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        if ((a.y <= y) == (b.y <= y)) continue;
        const double x = a.x + (y - a.y) * (double{b.x} - a.x) / (double{b.y} - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
      const int begin = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
      const int end = std::min(kSide, static_cast<int>(std::ceil(right - 0.5)));
      if (begin < end) {
        spans.push_back({row, begin, end});
        area += end - begin;
      }
    }
  }
  for (auto _ : state) {
    std::memcpy(static_cast<void*>(target.pixels().data()), picture.pixels().data(),
                picture.pixels().size() * sizeof(Rgba8));
    for (const Span& s : spans) {
      std::memset(static_cast<void*>(target.row(s.row).data() + s.begin), 0,
                  static_cast<std::size_t>(s.end - s.begin) * sizeof(Rgba8));
    }
    ReadBack(target, readBack);
  }
  state.counters["px_per_mesh"] = static_cast<double>(area) / count;
}
BENCHMARK(BM_EraseMeshes_MemsetFloor)->Arg(500)->Unit(benchmark::kMillisecond);

// The untouched picture drawn over a freshly cleared target, as every pass
// starts: the one-to-one copy path, with the texture's row summary kept.
void BM_RasterCopyPicture(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const Texture picture(MakePicture(side));
  const RasterState draw{.texture = &picture.surface(),
                         .textureRows = &picture.rowOpacity(),
                         .textureVersion = picture.version()};
  PixelSurface target(side, side);
  for (auto _ : state) {
    target.Clear({});
    RasterizeQuad(target, draw, WholeQuad(side));
    benchmark::DoNotOptimize(target.pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RasterCopyPicture)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same copy of a bare picture, whose rows the rasterizer does not know:
// the target is looked at before every stretch is copied.
void BM_RasterCopyPicture_RowsUnknown(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const PixelSurface picture = MakePicture(side);
  PixelSurface target(side, side);
  for (auto _ : state) {
    target.Clear({});
    RasterizeQuad(target, {.texture = &picture}, WholeQuad(side));
    benchmark::DoNotOptimize(target.pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RasterCopyPicture_RowsUnknown)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_RasterCopyPicture_MemcpyFloor(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const PixelSurface picture = MakePicture(side);
  PixelSurface target(side, side);
  for (auto _ : state) {
    target.Clear({});
    std::memcpy(static_cast<void*>(target.pixels().data()), picture.pixels().data(),
                picture.pixels().size() * sizeof(Rgba8));
    benchmark::DoNotOptimize(target.pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RasterCopyPicture_MemcpyFloor)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same picture through the general textured path (scaled, bilinear), as
// sprites on screen are drawn: what the copy path saves.
void BM_RasterScaledPicture(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const PixelSurface picture = MakePicture(1024);
  PixelSurface target(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const std::array<RasterVertex, 4> quad = {
      RasterVertex{.position = {0, 0}, .uv = {0, 0}}, RasterVertex{.position = {0, h}, .uv = {0, 1}},
      RasterVertex{.position = {w, h}, .uv = {1, 1}}, RasterVertex{.position = {w, 0}, .uv = {1, 0}}};
  for (auto _ : state) {
    target.Clear({40, 120, 200, 255});
    RasterizeQuad(target, {.texture = &picture, .filter = TextureFilter::Bilinear}, quad);
    benchmark::DoNotOptimize(target.pixels().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RasterScaledPicture)->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bloom

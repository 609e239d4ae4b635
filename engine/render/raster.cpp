#include "engine/render/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/raster_blend.h"
#include "engine/render/raster_coverage.h"
#include "engine/render/raster_plane.h"
#include "engine/render/raster_sample.h"

namespace bloom {

using raster::AttributePlane;
using raster::FixedPoint;
using raster::kAttributeFractionBits;
using raster::kAttributeOne;
using raster::kSubpixels;

namespace {

constexpr Rgba8 kWhite{255, 255, 255, 255};
// Texture coordinates beyond this many texels from the origin are refused.
constexpr double kMaxTexelCoordinate = double{1 << 24};

// A vertex in the rasterizer's fixed point: position in 1/256 pixel, texture
// coordinate in texels with 32 fractional bits.
struct FixedVertex {
  FixedPoint p;
  std::int64_t u = 0, v = 0;
  Rgba8 color;
};

bool ToFixedPosition(Vec2 position, FixedPoint& out) {
  const auto inRange = [](float c) { return std::isfinite(c) && std::fabs(c) <= kMaxRasterCoordinate; };
  if (!inRange(position.x) || !inRange(position.y)) return false;
  out = {std::llround(double{position.x} * kSubpixels), std::llround(double{position.y} * kSubpixels)};
  return true;
}

// Snapped to 1/256 texel, the precision filtering hardware works at: texture
// coordinates such as x / width in floats then land exactly on texel edges.
bool ToFixedTexel(float coordinate, int size, std::int64_t& out) {
  constexpr int kSnapBits = 8;
  const double texels = double{coordinate} * size;
  if (!std::isfinite(texels) || std::fabs(texels) > kMaxTexelCoordinate) return false;
  out = std::llround(texels * (1 << kSnapBits)) * (kAttributeOne >> kSnapBits);
  return true;
}

// Converts what the operation reads of the vertex: the position always, the
// texture coordinate with a texture, the colour unless erasing.
bool ToFixedVertex(const RasterVertex& in, RasterOp op, const PixelSurface* texture, FixedVertex& out) {
  if (!ToFixedPosition(in.position, out.p)) return false;
  if (op == RasterOp::Erase) return true;
  out.color = ToRgba8(in.color);
  if (!texture) return true;
  return ToFixedTexel(in.uv.x, texture->width(), out.u) && ToFixedTexel(in.uv.y, texture->height(), out.v);
}

// A rectangle: every side moves along exactly one axis, both diagonals along both.
bool IsAxisAlignedRectangle(const std::array<FixedVertex, 4>& v) {
  for (int k = 0; k < 4; ++k) {
    const FixedPoint a = v[k].p, b = v[(k + 1) % 4].p;
    if ((a.x == b.x) == (a.y == b.y)) return false;
  }
  for (int k = 0; k < 2; ++k) {
    if (v[k].p.x == v[k + 2].p.x || v[k].p.y == v[k + 2].p.y) return false;
  }
  return true;
}

template <RasterOp kOp>
Rgba8 Apply(Rgba8 src, Rgba8 dst) {
  if constexpr (kOp == RasterOp::AlphaBlend) {
    return BlendOver(src, dst);
  } else {
    return BlendStamp(src, dst);
  }
}

// The vertex colour across a triangle: one value, or four interpolated channels.
class ColourSource {
 public:
  ColourSource(const FixedVertex& a, const FixedVertex& b, const FixedVertex& c, std::int64_t area2)
      : uniform_(a.color == b.color && b.color == c.color), colour_(a.color) {
    if (uniform_) return;
    const auto channel = [&](std::uint8_t Rgba8::*member) {
      return AttributePlane(a.p, b.p, c.p, (a.color.*member) * kAttributeOne,
                            (b.color.*member) * kAttributeOne, (c.color.*member) * kAttributeOne, area2);
    };
    planes_ = {channel(&Rgba8::r), channel(&Rgba8::g), channel(&Rgba8::b), channel(&Rgba8::a)};
  }

  bool uniform() const { return uniform_; }
  Rgba8 colour() const { return colour_; }

  // Walks one row of the triangle from pixel `column`.
  class RowCursor {
   public:
    RowCursor(const ColourSource& source, int column, int row) {
      for (int i = 0; i < 4; ++i) {
        value_[i] = static_cast<std::uint64_t>(source.planes_[i].At(column, row));
        step_[i] = static_cast<std::uint64_t>(source.planes_[i].stepX());
      }
    }
    Rgba8 Next() {
      std::uint8_t out[4];
      for (int i = 0; i < 4; ++i) {
        const std::int64_t v =
            (static_cast<std::int64_t>(value_[i]) + kAttributeOne / 2) >> kAttributeFractionBits;
        out[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
        value_[i] += step_[i];
      }
      return {out[0], out[1], out[2], out[3]};
    }

   private:
    // Unsigned so that the step past a row's last pixel cannot overflow.
    std::uint64_t value_[4];
    std::uint64_t step_[4];
  };

 private:
  bool uniform_;
  Rgba8 colour_;
  std::array<AttributePlane, 4> planes_;
};

// A pixel erased twice is the same as one erased once, so a mesh is erased as
// the union of its triangles: one memset per run of covered pixels in a row.
template <class TriangleLoop>
void EraseMesh(PixelSurface& target, std::size_t triangles, TriangleLoop&& forEachTriangle) {
  raster::CoverageUnion coverage(triangles);
  forEachTriangle([&](int i0, int i1, int i2, const FixedVertex& a, const FixedVertex& b,
                      const FixedVertex& c) { coverage.Add(i0, i1, i2, a.p, b.p, c.p); });
  Rgba8* pixels = target.pixels().data();
  const std::size_t width = static_cast<std::size_t>(target.width());
  coverage.ForEachSpan(target.width(), target.height(), [&](int row, int begin, int end) {
    std::memset(static_cast<void*>(pixels + row * width + begin), 0,
                static_cast<std::size_t>(end - begin) * sizeof(Rgba8));
  });
}

// Rows are drawn a piece at a time through a buffer of this many pixels. The
// buffer is left uninitialised, as clearing it would cost more than drawing a
// small triangle: every pixel is written before it is read.
constexpr int kPiece = 256;

class PieceBuffer {
 public:
  Rgba8* data() { return reinterpret_cast<Rgba8*>(bytes_); }

 private:
  alignas(Rgba8) unsigned char bytes_[kPiece * sizeof(Rgba8)];
};

// Source pixels laid over a run of target pixels.
template <RasterOp kOp>
void BlendRun(Rgba8* out, const Rgba8* src, int count) {
  if constexpr (kOp == RasterOp::AlphaBlend) {
    BlendOverRun(out, src, count);
  } else {
    for (int k = 0; k < count; ++k) out[k] = Apply<kOp>(src[k], out[k]);
  }
}

template <RasterOp kOp>
void FillTriangle(PixelSurface& target, const FixedVertex& a, const FixedVertex& b, const FixedVertex& c) {
  const std::int64_t area2 = raster::Cross(a.p, b.p, c.p);
  if (area2 == 0) return;
  Rgba8* pixels = target.pixels().data();
  const std::size_t width = static_cast<std::size_t>(target.width());
  const ColourSource colours(a, b, c, area2);
  PieceBuffer filled;
  int filledCount = 0;  // how much of the buffer holds the colour so far
  raster::WalkTriangle(a.p, b.p, c.p, target.width(), target.height(), [&](int row, int begin, int end) {
    Rgba8* out = pixels + row * width;
    if (!colours.uniform()) {
      ColourSource::RowCursor cursor(colours, begin, row);
      for (int x = begin; x < end; ++x) out[x] = Apply<kOp>(cursor.Next(), out[x]);
      return;
    }
    if constexpr (kOp == RasterOp::AlphaBlend) {
      BlendColourOverRun(out + begin, colours.colour(), end - begin);
      return;
    }
    if (const int needed = std::min(kPiece, end - begin); needed > filledCount) {
      std::fill(filled.data() + filledCount, filled.data() + needed, colours.colour());
      filledCount = needed;
    }
    for (int x = begin; x < end; x += kPiece)
      BlendRun<kOp>(out + x, filled.data(), std::min(kPiece, end - x));
  });
}

template <RasterOp kOp, class Sampler>
void TextureTriangle(PixelSurface& target, const Sampler& sample, const FixedVertex& a, const FixedVertex& b,
                     const FixedVertex& c) {
  const std::int64_t area2 = raster::Cross(a.p, b.p, c.p);
  if (area2 == 0) return;
  Rgba8* pixels = target.pixels().data();
  const std::size_t width = static_cast<std::size_t>(target.width());
  const AttributePlane planeU(a.p, b.p, c.p, a.u, b.u, c.u, area2);
  const AttributePlane planeV(a.p, b.p, c.p, a.v, b.v, c.v, area2);
  const std::uint64_t du = static_cast<std::uint64_t>(planeU.stepX());
  const std::uint64_t dv = static_cast<std::uint64_t>(planeV.stepX());
  const ColourSource colours(a, b, c, area2);
  const bool untinted = colours.uniform() && colours.colour() == kWhite;
  // Texels are sampled a piece of a row at a time, then laid over the pixels.
  PieceBuffer texels;
  raster::WalkTriangle(a.p, b.p, c.p, target.width(), target.height(), [&](int row, int begin, int end) {
    Rgba8* out = pixels + row * width;
    std::uint64_t u = static_cast<std::uint64_t>(planeU.At(begin, row));
    std::uint64_t v = static_cast<std::uint64_t>(planeV.At(begin, row));
    if (!colours.uniform()) {
      ColourSource::RowCursor cursor(colours, begin, row);
      for (int x = begin; x < end; ++x, u += du, v += dv) {
        const Rgba8 texel = sample(static_cast<std::int64_t>(u), static_cast<std::int64_t>(v));
        out[x] = Apply<kOp>(Modulate(texel, cursor.Next()), out[x]);
      }
      return;
    }
    for (int x = begin; x < end; x += kPiece) {
      const int count = std::min(kPiece, end - x);
      sample.Run(u, v, du, dv, count, texels.data());
      u += du * static_cast<std::uint64_t>(count);
      v += dv * static_cast<std::uint64_t>(count);
      if (!untinted) ModulateRun(texels.data(), count, colours.colour());
      BlendRun<kOp>(out + x, texels.data(), count);
    }
  });
}

// Calls draw(i0, i1, i2, a, b, c) for every triangle whose indices and vertices are good,
// and logs once per call what had to be skipped.
template <class DrawFn>
void ForEachTriangle(std::span<const FixedVertex> vertices, std::span<const std::uint8_t> valid,
                     std::span<const int> indices, DrawFn&& draw) {
  int badIndices = 0, badVertices = 0;
  const std::size_t count = vertices.size();
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    const auto inRange = [count](int i) { return i >= 0 && static_cast<std::size_t>(i) < count; };
    if (!inRange(i0) || !inRange(i1) || !inRange(i2)) {
      ++badIndices;
      continue;
    }
    if (!valid[i0] || !valid[i1] || !valid[i2]) {
      ++badVertices;
      continue;
    }
    draw(i0, i1, i2, vertices[i0], vertices[i1], vertices[i2]);
  }
  if (indices.size() % 3 != 0) {
    log::Error("Raster: " + std::to_string(indices.size()) +
               " triangle indices are not a multiple of 3; the last " + std::to_string(indices.size() % 3) +
               " were ignored");
  }
  if (badIndices > 0) {
    log::Error("Raster: skipped " + std::to_string(badIndices) + " triangle(s) with indices outside the " +
               std::to_string(count) + " vertices");
  }
  if (badVertices > 0) {
    log::Warning("Raster: skipped " + std::to_string(badVertices) +
                 " triangle(s) with a non-finite or out-of-range position or texture coordinate");
  }
}

template <class DrawFn>
void WithSampler(const RasterState& state, DrawFn&& draw) {
  const PixelSurface& texture = *state.texture;
  using enum TextureFilter;
  using enum TextureWrap;
  if (state.filter == Point && state.wrap == Clamp) draw(raster::TextureSampler<Point, Clamp>(texture));
  if (state.filter == Point && state.wrap == Repeat) draw(raster::TextureSampler<Point, Repeat>(texture));
  if (state.filter == Bilinear && state.wrap == Clamp) draw(raster::TextureSampler<Bilinear, Clamp>(texture));
  if (state.filter == Bilinear && state.wrap == Repeat)
    draw(raster::TextureSampler<Bilinear, Repeat>(texture));
}

template <RasterOp kOp>
void DrawShaded(PixelSurface& target, const RasterState& state, std::span<const FixedVertex> vertices,
                std::span<const std::uint8_t> valid, std::span<const int> indices) {
  if (!state.texture) {
    ForEachTriangle(vertices, valid, indices,
                    [&](int, int, int, const FixedVertex& a, const FixedVertex& b, const FixedVertex& c) {
                      FillTriangle<kOp>(target, a, b, c);
                    });
    return;
  }
  WithSampler(state, [&](const auto& sampler) {
    ForEachTriangle(vertices, valid, indices,
                    [&](int, int, int, const FixedVertex& a, const FixedVertex& b, const FixedVertex& c) {
                      TextureTriangle<kOp>(target, sampler, a, b, c);
                    });
  });
}

// Every pixel of a run folded into one word with & (kAnd) or |, sixteen
// bytes at a time where the machine has SSE2.
template <bool kAnd>
std::uint32_t FoldPixels(const Rgba8* pixels, std::size_t count) {
  const auto fold = [](std::uint32_t a, std::uint32_t b) { return kAnd ? a & b : a | b; };
  std::uint32_t folded = kAnd ? ~std::uint32_t{0} : 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const auto fold128 = [](__m128i a, __m128i b) { return kAnd ? _mm_and_si128(a, b) : _mm_or_si128(a, b); };
  __m128i first = _mm_set1_epi32(kAnd ? -1 : 0), second = first;
  for (; i + 8 <= count; i += 8) {
    first = fold128(first, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)));
    second = fold128(second, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + 4)));
  }
  alignas(16) std::uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), fold128(first, second));
  for (std::uint32_t lane : lanes) folded = fold(folded, lane);
#endif
  for (; i < count; ++i) {
    std::uint32_t word;
    std::memcpy(&word, pixels + i, sizeof word);
    folded = fold(folded, word);
  }
  return folded;
}

std::uint32_t PixelAlphaMask() { return static_cast<std::uint32_t>(blend_detail::AlphaMask()); }

bool AllTransparent(const Rgba8* pixels, int count) {
  return (FoldPixels<false>(pixels, static_cast<std::size_t>(count)) & PixelAlphaMask()) == 0;
}

bool AllOpaque(const Rgba8* pixels, int count) {
  const std::uint32_t mask = PixelAlphaMask();
  return (FoldPixels<true>(pixels, static_cast<std::size_t>(count)) & mask) == mask;
}

// Texels laid over pixels one to one: where the target is still transparent,
// or the texels are opaque, "over" gives the texels themselves, so those runs
// are copied whole; the rest is blended as any run is.
void BlendRowPixelAligned(Rgba8* dst, const Rgba8* src, int width) {
  constexpr int kRun = 64;
  for (int x = 0; x < width; x += kRun) {
    const int n = std::min(kRun, width - x);
    if (AllTransparent(dst + x, n) || AllOpaque(src + x, n)) {
      std::memcpy(static_cast<void*>(dst + x), src + x, static_cast<std::size_t>(n) * sizeof(Rgba8));
    } else {
      BlendOverRun(dst + x, src + x, n);
    }
  }
}

void CopyPixelAlignedBlind(PixelSurface& target, const PixelSurface& texture, const PixelAlignedCopy& copy) {
  const auto dstRow = [&](int r) { return target.row(copy.targetY + r).data() + copy.targetX; };
  const auto srcRow = [&](int r) { return texture.row(copy.sourceY + r).data() + copy.sourceX; };
  // Whole rows of both pictures follow one another in memory: a run of
  // transparent target rows is one copy (one large copy also runs much faster
  // than many row-sized ones).
  const bool contiguous = copy.width == target.width() && copy.width == texture.width();
  for (int r = 0; r < copy.height;) {
    if (!AllTransparent(dstRow(r), copy.width)) {
      BlendRowPixelAligned(dstRow(r), srcRow(r), copy.width);
      ++r;
      continue;
    }
    int end = r + 1;
    while (end < copy.height && AllTransparent(dstRow(end), copy.width)) ++end;
    const std::size_t rowBytes = static_cast<std::size_t>(copy.width) * sizeof(Rgba8);
    if (contiguous) {
      std::memcpy(static_cast<void*>(dstRow(r)), srcRow(r), rowBytes * (end - r));
    } else {
      for (int i = r; i < end; ++i) std::memcpy(static_cast<void*>(dstRow(i)), srcRow(i), rowBytes);
    }
    r = end;
  }
}

// All-zero texels laid over pixels: a transparent pixel becomes all zero, any
// other stays. The target is usually cleared already: then it is only read.
void ZeroTexelsOver(Rgba8* dst, std::size_t count) {
  if (FoldPixels<false>(dst, count) == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    if (dst[i].a == 0) dst[i] = {};
  }
}

void CopyOpaqueTexels(Rgba8* dst, const Rgba8* src, std::size_t count) {
  std::memcpy(static_cast<void*>(dst), src, count * sizeof(Rgba8));
}

// The run of a texture row holding column x (the runs cover the row).
const TexelRun* RunAt(std::span<const TexelRun> runs, int x) {
  for (const TexelRun& run : runs) {
    if (run.end > x) return &run;
  }
  return nullptr;
}

// One row of a copy of texture columns [sourceX, sourceX + width), run by run.
void CopyRowByRuns(Rgba8* dst, const Rgba8* src, int sourceX, int width, std::span<const TexelRun> runs) {
  const int sourceEnd = sourceX + width;
  for (const TexelRun& run : runs) {
    const int begin = std::max(run.begin, sourceX), end = std::min(run.end, sourceEnd);
    if (begin >= end) continue;
    Rgba8* to = dst + (begin - sourceX);
    const Rgba8* from = src + (begin - sourceX);
    const int count = end - begin;
    switch (run.kind) {
      case TexelRunKind::Zero:
        ZeroTexelsOver(to, static_cast<std::size_t>(count));
        break;
      case TexelRunKind::Opaque:
        CopyOpaqueTexels(to, from, static_cast<std::size_t>(count));
        break;
      case TexelRunKind::Mixed:
        BlendRowPixelAligned(to, from, count);
        break;
    }
  }
}

// With the texture's rows known, opaque stretches are copied and all-zero
// ones only looked at, whole rows in one go for as many rows as follow each
// other in memory; the target is read only under zero and mixed texels.
void CopyPixelAlignedKnownRows(PixelSurface& target, const PixelSurface& texture,
                               const PixelAlignedCopy& copy, const RowOpacity& rows) {
  const auto dstRow = [&](int r) { return target.row(copy.targetY + r).data() + copy.targetX; };
  const auto srcRow = [&](int r) { return texture.row(copy.sourceY + r).data() + copy.sourceX; };
  const int sourceEnd = copy.sourceX + copy.width;
  // The one kind of the whole copied part of a row, or none.
  const auto wholeKind = [&](int r) -> std::optional<TexelRunKind> {
    const TexelRun* run = RunAt(rows.Row(copy.sourceY + r), copy.sourceX);
    if (!run || run->end < sourceEnd || run->kind == TexelRunKind::Mixed) return std::nullopt;
    return run->kind;
  };
  const bool contiguous = copy.width == target.width() && copy.width == texture.width();
  const std::size_t width = static_cast<std::size_t>(copy.width);
  for (int r = 0; r < copy.height;) {
    const std::optional<TexelRunKind> kind = wholeKind(r);
    if (!kind) {
      CopyRowByRuns(dstRow(r), srcRow(r), copy.sourceX, copy.width, rows.Row(copy.sourceY + r));
      ++r;
      continue;
    }
    int end = r + 1;
    if (contiguous) {
      while (end < copy.height && wholeKind(end) == kind) ++end;
    }
    const std::size_t count = width * static_cast<std::size_t>(end - r);
    if (*kind == TexelRunKind::Opaque) {
      CopyOpaqueTexels(dstRow(r), srcRow(r), count);
    } else {
      ZeroTexelsOver(dstRow(r), count);
    }
    r = end;
  }
}

void CopyPixelAligned(PixelSurface& target, const RasterState& state, const PixelAlignedCopy& copy) {
  const PixelSurface& texture = *state.texture;
  if (state.textureRows) {
    const RowOpacity& rows = state.textureRows->Rows(texture, state.textureVersion);
    if (rows.height() == texture.height()) {
      CopyPixelAlignedKnownRows(target, texture, copy, rows);
      return;
    }
  }
  CopyPixelAlignedBlind(target, texture, copy);
}

// The texels the filter can read along one axis for coordinates between
// `from` and `to` (with a texel to spare each side, against the rounding of
// the interpolation): indices [first, last], each taken modulo the size.
// Clamped into the texture, or the whole side once repeats would come round.
struct TexelSpan {
  std::int64_t first = 0, last = 0;
  std::int64_t count() const { return last - first + 1; }
};

TexelSpan TexelsRead(std::int64_t from, std::int64_t to, int size, const RasterState& state) {
  const bool bilinear = state.filter == TextureFilter::Bilinear;
  const std::int64_t offset = bilinear ? kAttributeOne / 2 : 0;
  TexelSpan span{((from - offset) >> kAttributeFractionBits) - 1,
                 ((to - offset) >> kAttributeFractionBits) + (bilinear ? 1 : 0) + 1};
  if (state.wrap == TextureWrap::Clamp) {
    span.first = std::clamp<std::int64_t>(span.first, 0, size - 1);
    span.last = std::clamp<std::int64_t>(span.last, 0, size - 1);
  } else if (span.count() >= size) {
    span = {0, size - 1};
  }
  return span;
}

int TexelIndex(std::int64_t i, int size) { return static_cast<int>(((i % size) + size) % size); }

// Texels that may be looked at beyond one for each pixel drawn: few enough
// to cost next to nothing, so small quads over a small uniform stretch count.
constexpr std::int64_t kSpareTexelLooks = 1024;

// The one texel every sample of the quad reads, when all the texels its
// filter can reach are the same; none otherwise, or when there are many more
// of them than the `pixels` drawn (looking would cost more than it saves).
std::optional<Rgba8> OnlyTexelRead(const PixelSurface& texture, const RasterState& state,
                                   const std::array<FixedVertex, 4>& v, std::int64_t pixels) {
  const auto [minU, maxU] = std::minmax({v[0].u, v[1].u, v[2].u, v[3].u});
  const auto [minV, maxV] = std::minmax({v[0].v, v[1].v, v[2].v, v[3].v});
  const TexelSpan columns = TexelsRead(minU, maxU, texture.width(), state);
  const TexelSpan rows = TexelsRead(minV, maxV, texture.height(), state);
  if (columns.count() * rows.count() > pixels + kSpareTexelLooks) return std::nullopt;
  const int width = texture.width(), height = texture.height();
  const Rgba8 only = texture.at(TexelIndex(columns.first, width), TexelIndex(rows.first, height));
  // Spans that stay inside the texture (all clamped ones) are read straight.
  const bool wrapsRound = columns.first < 0 || columns.last >= width;
  for (std::int64_t j = rows.first; j <= rows.last; ++j) {
    const Rgba8* texels = texture.row(TexelIndex(j, height)).data();
    if (!wrapsRound) {
      if (!std::all_of(texels + columns.first, texels + columns.last + 1,
                       [only](Rgba8 texel) { return texel == only; })) {
        return std::nullopt;
      }
      continue;
    }
    for (std::int64_t i = columns.first; i <= columns.last; ++i)
      if (texels[TexelIndex(i, width)] != only) return std::nullopt;
  }
  return only;
}

void FillSolidRect(PixelSurface& target, const SolidRectFill& fill) {
  for (int row = fill.y; row < fill.y + fill.height; ++row)
    BlendColourOverRun(target.row(row).data() + fill.x, fill.colour, fill.width);
}

}  // namespace

void RasterizeTriangles(PixelSurface& target, const RasterState& state,
                        std::span<const RasterVertex> vertices, std::span<const int> indices) {
  if (target.empty() || indices.empty()) return;
  const PixelSurface* texture = state.op == RasterOp::Erase ? nullptr : state.texture;
  if (texture && texture->empty()) {
    log::Error("Raster: the texture to draw with is empty; nothing drawn");
    return;
  }
  if (texture == &target) {
    log::Error("Raster: a surface cannot be drawn with itself as the texture; nothing drawn");
    return;
  }
  std::vector<FixedVertex> fixed(vertices.size());
  std::vector<std::uint8_t> valid(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i)
    valid[i] = ToFixedVertex(vertices[i], state.op, texture, fixed[i]);

  switch (state.op) {
    case RasterOp::Erase:
      EraseMesh(target, indices.size() / 3, [&](auto&& add) { ForEachTriangle(fixed, valid, indices, add); });
      break;
    case RasterOp::AlphaBlend:
      DrawShaded<RasterOp::AlphaBlend>(target, {state.op, texture, state.filter, state.wrap}, fixed, valid,
                                       indices);
      break;
    case RasterOp::Stamp:
      DrawShaded<RasterOp::Stamp>(target, {state.op, texture, state.filter, state.wrap}, fixed, valid,
                                  indices);
      break;
  }
}

void RasterizeTriangle(PixelSurface& target, const RasterState& state, const RasterVertex& a,
                       const RasterVertex& b, const RasterVertex& c) {
  const RasterVertex vertices[] = {a, b, c};
  const int indices[] = {0, 1, 2};
  RasterizeTriangles(target, state, vertices, indices);
}

void RasterizeQuad(PixelSurface& target, const RasterState& state,
                   const std::array<RasterVertex, 4>& corners) {
  if (const auto copy = FindPixelAlignedCopy(target, state, corners)) {
    CopyPixelAligned(target, state, *copy);
    return;
  }
  if (const auto fill = FindSolidRectFill(target, state, corners)) {
    FillSolidRect(target, *fill);
    return;
  }
  static constexpr int kIndices[] = {0, 1, 2, 0, 2, 3};
  RasterizeTriangles(target, state, corners, kIndices);
}

std::optional<PixelAlignedCopy> FindPixelAlignedCopy(const PixelSurface& target, const RasterState& state,
                                                     const std::array<RasterVertex, 4>& corners) {
  const PixelSurface* texture = state.texture;
  if (state.op != RasterOp::AlphaBlend || !texture || texture->empty() || texture == &target ||
      target.empty()) {
    return std::nullopt;
  }
  std::array<FixedVertex, 4> v;
  for (int k = 0; k < 4; ++k) {
    if (!ToFixedVertex(corners[k], state.op, texture, v[k]) || v[k].color != kWhite) return std::nullopt;
    if (v[k].p.x % kSubpixels != 0 || v[k].p.y % kSubpixels != 0) return std::nullopt;
  }
  if (!IsAxisAlignedRectangle(v)) return std::nullopt;
  // One texel per pixel without a flip: texel coordinate minus position is
  // the same whole number of texels at every corner.
  constexpr std::int64_t kTexelsPerSubpixel = kAttributeOne / kSubpixels;
  const std::int64_t offsetU = v[0].u - v[0].p.x * kTexelsPerSubpixel;
  const std::int64_t offsetV = v[0].v - v[0].p.y * kTexelsPerSubpixel;
  if (offsetU % kAttributeOne != 0 || offsetV % kAttributeOne != 0) return std::nullopt;
  for (int k = 1; k < 4; ++k) {
    if (v[k].u - v[k].p.x * kTexelsPerSubpixel != offsetU ||
        v[k].v - v[k].p.y * kTexelsPerSubpixel != offsetV) {
      return std::nullopt;
    }
  }
  const auto [minX, maxX] = std::minmax({v[0].p.x, v[1].p.x, v[2].p.x, v[3].p.x});
  const auto [minY, maxY] = std::minmax({v[0].p.y, v[1].p.y, v[2].p.y, v[3].p.y});
  const std::int64_t x0 = std::max<std::int64_t>(minX / kSubpixels, 0);
  const std::int64_t x1 = std::min<std::int64_t>(maxX / kSubpixels, target.width());
  const std::int64_t y0 = std::max<std::int64_t>(minY / kSubpixels, 0);
  const std::int64_t y1 = std::min<std::int64_t>(maxY / kSubpixels, target.height());
  if (x0 >= x1 || y0 >= y1) return std::nullopt;
  const std::int64_t sourceX = x0 + offsetU / kAttributeOne;
  const std::int64_t sourceY = y0 + offsetV / kAttributeOne;
  if (sourceX < 0 || sourceY < 0 || sourceX + (x1 - x0) > texture->width() ||
      sourceY + (y1 - y0) > texture->height()) {
    return std::nullopt;
  }
  return PixelAlignedCopy{.targetX = static_cast<int>(x0),
                          .targetY = static_cast<int>(y0),
                          .sourceX = static_cast<int>(sourceX),
                          .sourceY = static_cast<int>(sourceY),
                          .width = static_cast<int>(x1 - x0),
                          .height = static_cast<int>(y1 - y0)};
}

std::optional<SolidRectFill> FindSolidRectFill(const PixelSurface& target, const RasterState& state,
                                               const std::array<RasterVertex, 4>& corners) {
  const PixelSurface* texture = state.texture;
  if (state.op != RasterOp::AlphaBlend || target.empty() || texture == &target ||
      (texture && texture->empty())) {
    return std::nullopt;
  }
  std::array<FixedVertex, 4> v;
  for (int k = 0; k < 4; ++k) {
    if (!ToFixedVertex(corners[k], state.op, texture, v[k]) || v[k].color != v[0].color) return std::nullopt;
  }
  if (!IsAxisAlignedRectangle(v)) return std::nullopt;
  const auto [minX, maxX] = std::minmax({v[0].p.x, v[1].p.x, v[2].p.x, v[3].p.x});
  const auto [minY, maxY] = std::minmax({v[0].p.y, v[1].p.y, v[2].p.y, v[3].p.y});
  // The triangles' rule on a rectangle: columns whose centre lies in
  // [minX, maxX), rows whose centre lies in (minY, maxY].
  using raster::CeilDiv;
  using raster::FloorDiv;
  using raster::kHalfPixel;
  const std::int64_t x0 = std::max<std::int64_t>(CeilDiv(minX - kHalfPixel, kSubpixels), 0);
  const std::int64_t x1 = std::min<std::int64_t>(CeilDiv(maxX - kHalfPixel, kSubpixels), target.width());
  const std::int64_t y0 = std::max<std::int64_t>(FloorDiv(minY - kHalfPixel, kSubpixels) + 1, 0);
  const std::int64_t y1 =
      std::min<std::int64_t>(FloorDiv(maxY - kHalfPixel, kSubpixels) + 1, target.height());
  if (x0 >= x1 || y0 >= y1) return std::nullopt;
  SolidRectFill fill{.x = static_cast<int>(x0),
                     .y = static_cast<int>(y0),
                     .width = static_cast<int>(x1 - x0),
                     .height = static_cast<int>(y1 - y0),
                     .colour = v[0].color};
  if (texture) {
    const std::optional<Rgba8> texel = OnlyTexelRead(*texture, state, v, (x1 - x0) * (y1 - y0));
    if (!texel) return std::nullopt;
    fill.colour = Modulate(*texel, fill.colour);
  }
  return fill;
}

}  // namespace bloom

#pragma once
// Texture lookups for the rasterizer: point and bilinear filters with clamp
// and repeat wrapping, at texel coordinates in fixed point (32 fractional
// bits, texel i spanning [i, i+1)). Bilinear weights have 8 bits and straight
// channels are filtered as stored, as graphics hardware does.
//
// A run of pixels along a row is sampled in three parts: where every texel
// the filter reads lies inside the texture no wrapping is needed, so that
// middle part takes a loop without it; the pixels before and after it (where
// the texture's border is reached or crossed) are sampled one by one with
// wrapping. Both give the same bytes.
// Used by the rasterizer only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/render/raster.h"
#include "engine/render/raster_plane.h"
#include "engine/render/raster_surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bloom::raster {

template <TextureWrap kWrap>
constexpr std::int64_t WrapTexel(std::int64_t i, std::int64_t size) {
  if constexpr (kWrap == TextureWrap::Clamp) {
    return i < 0 ? 0 : i >= size ? size - 1 : i;
  } else {
    const std::int64_t m = i % size;
    return m < 0 ? m + size : m;
  }
}

// The four texels around a sample mixed by 8-bit weights fx (towards the
// right column) and fy (towards the upper row), channel by channel:
// round(sum of texel x wx x wy / 65536). Two channels at a time, one in each
// half of a 64-bit word: no lane exceeds 24 bits, so this is the per-channel
// arithmetic exactly.
constexpr Rgba8 MixBilinearPortable(Rgba8 c00, Rgba8 c10, Rgba8 c01, Rgba8 c11, unsigned fx, unsigned fy) {
  const std::uint64_t wx0 = 256 - fx, wx1 = fx, wy0 = 256 - fy, wy1 = fy;
  constexpr std::uint64_t kRound = (std::uint64_t{1} << 15) | (std::uint64_t{1} << 47);
  auto mix = [&](auto pair) {
    return ((pair(c00) * wx0 + pair(c10) * wx1) * wy0 + (pair(c01) * wx0 + pair(c11) * wx1) * wy1 + kRound) >>
           16;
  };
  const std::uint64_t rb = mix([](Rgba8 c) { return std::uint64_t{c.r} | std::uint64_t{c.b} << 32; });
  const std::uint64_t ga = mix([](Rgba8 c) { return std::uint64_t{c.g} | std::uint64_t{c.a} << 32; });
  return {static_cast<std::uint8_t>(rb), static_cast<std::uint8_t>(ga), static_cast<std::uint8_t>(rb >> 32),
          static_cast<std::uint8_t>(ga >> 32)};
}

#if defined(__SSE2__)
// The same sum in the other order, (c00 wy0 + c01 wy1) wx0 + (c10 wy0 + c11 wy1)
// wx1: the same integer, so the same bytes. The column sums stay below 2^16
// (255 x 256), so they fit 16-bit lanes exactly; moved down by 2^15 they fit
// signed lanes, where one multiply-add of each left and right pair gives the
// sum in 32 bits, less the 2^15 x 256 added back with the rounding.
class BilinearMixer {
 public:
  explicit BilinearMixer(unsigned fy)
      : wy0_(_mm_set1_epi16(static_cast<short>(256 - fy))), wy1_(_mm_set1_epi16(static_cast<short>(fy))) {}

  // below and above each hold two texels side by side, left one first, as
  // they lie in memory.
  [[gnu::always_inline]] Rgba8 operator()(const Rgba8* below, const Rgba8* above, unsigned fx) const {
    const __m128i channels = Channels(below, above, fx);
    const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(channels, channels), channels));
    Rgba8 out;
    std::memcpy(static_cast<void*>(&out), &packed, sizeof out);
    return out;
  }

  // Two samples at once into out[0] and out[1].
  [[gnu::always_inline]] void Two(const Rgba8* below0, const Rgba8* above0, unsigned fx0, const Rgba8* below1,
                                  const Rgba8* above1, unsigned fx1, Rgba8* out) const {
    const __m128i words = _mm_packs_epi32(Channels(below0, above0, fx0), Channels(below1, above1, fx1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
  }

 private:
  // The four channels of a sample in 32-bit lanes.
  [[gnu::always_inline]] __m128i Channels(const Rgba8* below, const Rgba8* above, unsigned fx) const {
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](const Rgba8* texels) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels)), zero);
    };
    const __m128i sums =
        _mm_add_epi16(_mm_mullo_epi16(widen(below), wy0_), _mm_mullo_epi16(widen(above), wy1_));
    // Left and right column channel by channel: r0 r1 g0 g1 b0 b1 a0 a1.
    const __m128i columns = _mm_unpacklo_epi16(sums, _mm_srli_si128(sums, 8));
    const __m128i wx = _mm_load_si128(reinterpret_cast<const __m128i*>(kWeightsX.rows[fx]));
    const __m128i rows = _mm_madd_epi16(_mm_xor_si128(columns, _mm_set1_epi16(-0x8000)), wx);
    return _mm_srli_epi32(_mm_add_epi32(rows, _mm_set1_epi32((0x8000 << 8) + 0x8000)), 16);
  }

  // For each fx, the weight pair (256 - fx, fx) in every 32-bit lane.
  struct WeightTable {
    alignas(16) std::int16_t rows[256][8];
  };
  static constexpr WeightTable kWeightsX = [] {
    WeightTable table{};
    for (int fx = 0; fx < 256; ++fx) {
      for (int lane = 0; lane < 8; lane += 2) {
        table.rows[fx][lane] = static_cast<std::int16_t>(256 - fx);
        table.rows[fx][lane + 1] = static_cast<std::int16_t>(fx);
      }
    }
    return table;
  }();

  __m128i wy0_, wy1_;
};
#else
class BilinearMixer {
 public:
  explicit BilinearMixer(unsigned fy) : fy_(fy) {}
  Rgba8 operator()(const Rgba8* below, const Rgba8* above, unsigned fx) const {
    return MixBilinearPortable(below[0], below[1], above[0], above[1], fx, fy_);
  }
  void Two(const Rgba8* below0, const Rgba8* above0, unsigned fx0, const Rgba8* below1, const Rgba8* above1,
           unsigned fx1, Rgba8* out) const {
    out[0] = (*this)(below0, above0, fx0);
    out[1] = (*this)(below1, above1, fx1);
  }

 private:
  unsigned fy_;
};
#endif

// The steps k in [begin, end) of 0 <= k < count at which start + k * step
// lies in [0, limit): one interval, as the values move one way (empty when
// begin == end). Found by walking in from both ends, which costs no more than
// sampling the pixels walked over one by one; wide, so that no attribute
// value can overflow.
struct StepRange {
  int begin = 0, end = 0;
};

constexpr StepRange StepsInside(__int128 start, std::int64_t step, int count, std::int64_t limit) {
  const auto inside = [limit](__int128 value) { return value >= 0 && value < limit; };
  int begin = 0;
  for (__int128 value = start; begin < count && !inside(value); value += step) ++begin;
  int end = count;
  for (__int128 value = start + __int128{step} * (count - 1); end > begin && !inside(value); value -= step)
    --end;
  return begin < end ? StepRange{begin, end} : StepRange{};
}

template <TextureFilter kFilter, TextureWrap kWrap>
class TextureSampler {
 public:
  explicit TextureSampler(const PixelSurface& texture)
      : texels_(texture.pixels().data()), width_(texture.width()), height_(texture.height()) {}

  [[gnu::always_inline]] Rgba8 operator()(std::int64_t u, std::int64_t v) const {
    if constexpr (kFilter == TextureFilter::Point) {
      return RowAt(v >> kAttributeFractionBits)[WrapTexel<kWrap>(u >> kAttributeFractionBits, width_)];
    } else {
      // Weights from the position relative to the four nearest texel centres.
      const std::int64_t vs = v - kAttributeOne / 2;
      const std::int64_t y = vs >> kAttributeFractionBits;
      const unsigned fy = static_cast<unsigned>(vs >> (kAttributeFractionBits - 8)) & 255u;
      const std::int64_t us = u - kAttributeOne / 2;
      const std::int64_t x = us >> kAttributeFractionBits;
      const unsigned fx = static_cast<unsigned>(us >> (kAttributeFractionBits - 8)) & 255u;
      const std::int64_t x0 = WrapTexel<kWrap>(x, width_), x1 = WrapTexel<kWrap>(x + 1, width_);
      const Rgba8 *below = RowAt(y), *above = RowAt(y + 1);
      const Rgba8 lower[2] = {below[x0], below[x1]}, upper[2] = {above[x0], above[x1]};
      return BilinearMixer(fy)(lower, upper, fx);
    }
  }

  // out[k] = (*this)(u + k du, v + k dv) for 0 <= k < count, the sums taken
  // with wrap-around as the rasterizer steps its attributes.
  void Run(std::uint64_t u, std::uint64_t v, std::uint64_t du, std::uint64_t dv, int count,
           Rgba8* out) const {
    if constexpr (kWrap == TextureWrap::Repeat) {
      RunAcrossTiles(u, v, du, dv, count, out);
      return;
    }
    const StepRange inU = StepsInside(ReadFrom(u), static_cast<std::int64_t>(du), count, Limit(width_));
    // Along a row of constant v the rows read are found (and wrapped) once.
    const StepRange inV =
        dv == 0 ? StepRange{0, count}
                : StepsInside(ReadFrom(v), static_cast<std::int64_t>(dv), count, Limit(height_));
    int begin = std::max(inU.begin, inV.begin), end = std::min(inU.end, inV.end);
    if (begin >= end) begin = end = count;
    const auto at = [](std::uint64_t start, std::uint64_t step, int k) {
      return start + step * static_cast<std::uint64_t>(k);
    };
    const auto wrapped = [&](int from, int to) {
      std::uint64_t su = at(u, du, from), sv = at(v, dv, from);
      for (int k = from; k < to; ++k, su += du, sv += dv) {
        out[k] = (*this)(static_cast<std::int64_t>(su), static_cast<std::int64_t>(sv));
      }
    };
    wrapped(0, begin);
    RunInside(at(u, du, begin), at(v, dv, begin), du, dv, end - begin, out + begin);
    wrapped(end, count);
  }

 private:
  // Point reads the texel under the sample; bilinear the pair of columns
  // (and rows) from half a texel left of (below) it.
  static constexpr std::uint64_t kOffset = kFilter == TextureFilter::Bilinear ? kAttributeOne / 2 : 0;
  static constexpr std::int64_t kReach = kFilter == TextureFilter::Bilinear ? 1 : 0;

  static __int128 ReadFrom(std::uint64_t s) { return __int128{static_cast<std::int64_t>(s)} - kOffset; }
  // Where the first texel read must start for every texel read to lie in a
  // side of this many texels.
  static std::int64_t Limit(std::int64_t size) { return (size - kReach) << kAttributeFractionBits; }
  static std::int64_t Index(std::uint64_t s) {
    return static_cast<std::int64_t>(s - kOffset) >> kAttributeFractionBits;
  }
  static unsigned Fraction(std::uint64_t s) {
    return static_cast<unsigned>((s - kOffset) >> (kAttributeFractionBits - 8)) & 255u;
  }

  // A row over a repeating texture: the stretches between texture borders
  // are read without wrapping, each start moved back into the texture by
  // whole periods (which reads the same texels with the same weights); a
  // sample that reads across a border is taken on its own.
  void RunAcrossTiles(std::uint64_t u, std::uint64_t v, std::uint64_t du, std::uint64_t dv, int count,
                      Rgba8* out) const {
    int k = 0;
    while (k < count) {
      u = IntoPeriod(u, width_);
      const bool rowsWrap = dv != 0;
      if (rowsWrap) v = IntoPeriod(v, height_);
      std::int64_t n = StepsBeforeBorder(u, du, width_);
      if (rowsWrap) n = std::min(n, StepsBeforeBorder(v, dv, height_));
      n = std::min<std::int64_t>(n, count - k);
      if (n > 0) {
        RunInside(u, v, du, dv, static_cast<int>(n), out + k);
        u += du * static_cast<std::uint64_t>(n);
        v += dv * static_cast<std::uint64_t>(n);
        k += static_cast<int>(n);
      }
      if (k < count) {
        out[k++] = (*this)(static_cast<std::int64_t>(u), static_cast<std::int64_t>(v));
        u += du;
        v += dv;
      }
    }
  }

  // s moved by whole periods of `size` texels so that its first read lies in [0, period).
  static std::uint64_t IntoPeriod(std::uint64_t s, std::int64_t size) {
    const std::int64_t period = size << kAttributeFractionBits;
    std::int64_t from = static_cast<std::int64_t>(s - kOffset) % period;
    if (from < 0) from += period;
    return static_cast<std::uint64_t>(from) + kOffset;
  }
  // How many samples from s (its first read inside the texture) on read
  // only texels inside, stepping by step.
  static std::int64_t StepsBeforeBorder(std::uint64_t s, std::uint64_t step, std::int64_t size) {
    const std::int64_t from = static_cast<std::int64_t>(s - kOffset), limit = Limit(size);
    const std::int64_t d = static_cast<std::int64_t>(step);
    if (from >= limit) return 0;
    if (d == 0) return std::numeric_limits<std::int64_t>::max();
    if (d > 0) return (limit - from + d - 1) / d;
    return from / -d + 1;
  }

  const Rgba8* RowAt(std::int64_t y) const { return texels_ + WrapTexel<kWrap>(y, height_) * width_; }

  // Run where every texel read lies inside the texture (for a constant v,
  // at least every column read): no wrapping along the run.
  void RunInside(std::uint64_t u, std::uint64_t v, std::uint64_t du, std::uint64_t dv, int count,
                 Rgba8* out) const {
    if (count <= 0) return;
    if constexpr (kFilter == TextureFilter::Point) {
      if (dv == 0) {
        const Rgba8* row = RowAt(Index(v));
        for (int k = 0; k < count; ++k, u += du) out[k] = row[Index(u)];
      } else {
        for (int k = 0; k < count; ++k, u += du, v += dv) out[k] = texels_[Index(v) * width_ + Index(u)];
      }
    } else if (dv == 0) {
      // One pair of rows and one vertical weight for the whole run.
      const Rgba8 *below = RowAt(Index(v)), *above = RowAt(Index(v) + 1);
      const BilinearMixer mix(Fraction(v));
      int k = 0;
      for (; k + 2 <= count; k += 2, u += 2 * du) {
        const std::uint64_t u1 = u + du;
        mix.Two(below + Index(u), above + Index(u), Fraction(u), below + Index(u1), above + Index(u1),
                Fraction(u1), out + k);
      }
      if (k < count) out[k] = mix(below + Index(u), above + Index(u), Fraction(u));
    } else {
      for (int k = 0; k < count; ++k, u += du, v += dv) {
        const Rgba8* below = texels_ + Index(v) * width_ + Index(u);
        out[k] = BilinearMixer(Fraction(v))(below, below + width_, Fraction(u));
      }
    }
  }

  const Rgba8* texels_;
  std::int64_t width_;
  std::int64_t height_;
};

}  // namespace bloom::raster

#pragma once
// Texture lookups for the rasterizer: point and bilinear filters with clamp
// and repeat wrapping, at texel coordinates in fixed point (32 fractional
// bits, texel i spanning [i, i+1)). Bilinear weights have 8 bits and straight
// channels are filtered as stored, as graphics hardware does.
// Used by the rasterizer only.

#include <cstdint>

#include "engine/render/raster.h"
#include "engine/render/raster_plane.h"
#include "engine/render/raster_surface.h"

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
      return Bilinear(RowAt(y), RowAt(y + 1), fy, u);
    }
  }

 private:
  const Rgba8* RowAt(std::int64_t y) const { return texels_ + WrapTexel<kWrap>(y, height_) * width_; }

  Rgba8 Bilinear(const Rgba8* below, const Rgba8* above, unsigned fy, std::int64_t u) const {
    const std::int64_t us = u - kAttributeOne / 2;
    const std::int64_t x = us >> kAttributeFractionBits;
    const unsigned fx = static_cast<unsigned>(us >> (kAttributeFractionBits - 8)) & 255u;
    const std::int64_t x0 = WrapTexel<kWrap>(x, width_), x1 = WrapTexel<kWrap>(x + 1, width_);
    const Rgba8 c00 = below[x0], c10 = below[x1], c01 = above[x0], c11 = above[x1];
    // Two channels at a time, one in each half of a 64-bit word: no lane
    // exceeds 24 bits, so this is the per-channel arithmetic exactly.
    const std::uint64_t wx0 = 256 - fx, wx1 = fx, wy0 = 256 - fy, wy1 = fy;
    constexpr std::uint64_t kRound = (std::uint64_t{1} << 15) | (std::uint64_t{1} << 47);
    auto mix = [&](auto pair) {
      return ((pair(c00) * wx0 + pair(c10) * wx1) * wy0 + (pair(c01) * wx0 + pair(c11) * wx1) * wy1 +
              kRound) >>
             16;
    };
    const std::uint64_t rb = mix([](Rgba8 c) { return std::uint64_t{c.r} | std::uint64_t{c.b} << 32; });
    const std::uint64_t ga = mix([](Rgba8 c) { return std::uint64_t{c.g} | std::uint64_t{c.a} << 32; });
    return {static_cast<std::uint8_t>(rb), static_cast<std::uint8_t>(ga), static_cast<std::uint8_t>(rb >> 32),
            static_cast<std::uint8_t>(ga >> 32)};
  }

  const Rgba8* texels_;
  std::int64_t width_;
  std::int64_t height_;
};

}  // namespace bloom::raster

#pragma once
// Pixel arithmetic of the rasterizer's drawing operations on straight-alpha
// RGBA8, in integers with exact rounding, so every machine gives the same bytes.

#include <cstdint>

#include "engine/render/raster_surface.h"

namespace bloom {

// round(x / 255) for 0 <= x <= 255 * 255.
constexpr unsigned Div255(unsigned x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

constexpr std::uint8_t Mul255(unsigned a, unsigned b) { return static_cast<std::uint8_t>(Div255(a * b)); }

// from + (to - from) * t / 255, rounded.
constexpr std::uint8_t Lerp255(unsigned from, unsigned to, unsigned t) {
  return static_cast<std::uint8_t>(Div255(from * (255 - t) + to * t));
}

// Texture sample times tint, channel by channel.
constexpr Rgba8 Modulate(Rgba8 texel, Rgba8 tint) {
  return {Mul255(texel.r, tint.r), Mul255(texel.g, tint.g), Mul255(texel.b, tint.b), Mul255(texel.a, tint.a)};
}

// Straight-alpha "over": alpha = sa + da (1 - sa), colour weighted by each
// side's share of that alpha. Over a fully transparent pixel the source comes
// through unchanged (colour included, even where its alpha is 0), so drawing a
// picture over a cleared target copies it exactly.
constexpr Rgba8 BlendOver(Rgba8 src, Rgba8 dst) {
  if (dst.a == 0 || src.a == 255) return src;
  if (src.a == 0) return dst;
  if (dst.a == 255) {
    // The general formula below with an opaque target; dividing by a
    // constant is much cheaper, and this is the common case on screen.
    auto mix = [&](unsigned s, unsigned d) {
      return static_cast<std::uint8_t>((s * src.a + d * (255u - src.a) + 127u) / 255u);
    };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
  }
  const unsigned dstWeight = Mul255(dst.a, 255u - src.a);
  const unsigned outA = src.a + dstWeight;
  auto mix = [&](unsigned s, unsigned d) {
    return static_cast<std::uint8_t>((s * src.a + d * dstWeight + outA / 2) / outA);
  };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<std::uint8_t>(outA)};
}

// The source's colour laid over the picture by the source's alpha; the
// picture's alpha stays, so only its opaque parts show the stamp.
constexpr Rgba8 BlendStamp(Rgba8 src, Rgba8 dst) {
  return {Lerp255(dst.r, src.r, src.a), Lerp255(dst.g, src.g, src.a), Lerp255(dst.b, src.b, src.a), dst.a};
}

}  // namespace bloom

#pragma once
// Pixel arithmetic of the rasterizer's drawing operations on straight-alpha
// RGBA8, in integers with exact rounding, so every machine gives the same bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/render/raster_surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The runs below work through four pixels at a time and give exactly the
// bytes of the per-pixel functions above.
namespace blend_detail {

// Picks the alpha bytes of a word holding two pixels, whatever the byte order.
inline std::uint64_t AlphaMask() {
  const Rgba8 alphas[2] = {{0, 0, 0, 255}, {0, 0, 0, 255}};
  std::uint64_t mask;
  std::memcpy(&mask, alphas, sizeof mask);
  return mask;
}

// BlendOver of four pixels over four opaque ones. There its formula needs no
// special cases (alpha 255 gives the source, alpha 0 the target), and its
// y / 255, for y = s a + d (255 - a) + 127 <= 65152, is exactly
// (y + 1 + (y >> 8)) >> 8, all of which stays within 16-bit lanes.
inline void BlendOverOpaqueTarget4(Rgba8* out, const Rgba8* src) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  const auto mix = [&](__m128i s16, __m128i d16) {  // two pixels, 8 lanes
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i y = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, keep)),
                                    _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(y, _mm_set1_epi16(1)), _mm_srli_epi16(y, 8)), 8);
  };
  const __m128i low = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
  const __m128i high = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFFu << 24));  // alpha is the fourth byte
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
#else
  for (int i = 0; i < 4; ++i) out[i] = BlendOver(src[i], out[i]);
#endif
}

// BlendOver of one colour over four opaque pixels: the formula of
// BlendOverOpaqueTarget4 with the source's share s a + 127 worked out once.
// a < 255; alpha comes out 255.
inline void BlendColourOverOpaqueTarget4(Rgba8* out, Rgba8 colour) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto share = [&](unsigned c) { return static_cast<short>(c * colour.a + 127u); };
  const __m128i source = _mm_set_epi16(0, share(colour.b), share(colour.g), share(colour.r), 0,
                                       share(colour.b), share(colour.g), share(colour.r));
  const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - colour.a));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  const auto mix = [&](__m128i d16) {  // two pixels, 8 lanes
    const __m128i y = _mm_add_epi16(_mm_mullo_epi16(d16, keep), source);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(y, _mm_set1_epi16(1)), _mm_srli_epi16(y, 8)), 8);
  };
  const __m128i low = mix(_mm_unpacklo_epi8(d, zero));
  const __m128i high = mix(_mm_unpackhi_epi8(d, zero));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFFu << 24));  // alpha is the fourth byte
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
#else
  for (int i = 0; i < 4; ++i) out[i] = BlendOver(colour, out[i]);
#endif
}

// Modulate of four pixels by one tint: Div255 in 16-bit lanes (its sums stay
// below 2^16).
inline void Modulate4(Rgba8* texels, Rgba8 tint) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_set_epi16(tint.a, tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r);
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels));
  const auto mul = [&](__m128i c16) {
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(c16, t), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(texels),
                   _mm_packus_epi16(mul(_mm_unpacklo_epi8(c, zero)), mul(_mm_unpackhi_epi8(c, zero))));
#else
  for (int i = 0; i < 4; ++i) texels[i] = Modulate(texels[i], tint);
#endif
}

}  // namespace blend_detail

// out[k] = BlendOver(src[k], out[k]) for 0 <= k < count. Opaque sources, and
// any source over a transparent target, are copied; transparent ones over an
// opaque target skipped, an opaque target mixed four pixels at once; only the
// rest goes pixel by pixel.
inline void BlendOverRun(Rgba8* out, const Rgba8* src, int count) {
  const std::uint64_t mask = blend_detail::AlphaMask();
  const auto load = [](const Rgba8* pixels) {  // two pixels
    std::uint64_t word;
    std::memcpy(&word, pixels, sizeof word);
    return word;
  };
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    const std::uint64_t s0 = load(src + k), s1 = load(src + k + 2);
    if ((s0 & s1 & mask) == mask) {
      std::memcpy(static_cast<void*>(out + k), src + k, 4 * sizeof(Rgba8));
      continue;
    }
    const std::uint64_t d0 = load(out + k), d1 = load(out + k + 2);
    if (((d0 | d1) & mask) == 0) {
      std::memcpy(static_cast<void*>(out + k), src + k, 4 * sizeof(Rgba8));
      continue;
    }
    if ((d0 & d1 & mask) == mask) {
      if (((s0 | s1) & mask) != 0) blend_detail::BlendOverOpaqueTarget4(out + k, src + k);
      continue;
    }
    for (int i = k; i < k + 4; ++i) out[i] = BlendOver(src[i], out[i]);
  }
  for (; k < count; ++k) out[k] = BlendOver(src[k], out[k]);
}

// out[k] = BlendOver(colour, out[k]) for 0 <= k < count: a solid colour laid
// over a run. An opaque colour is a fill; over opaque pixels four are mixed at
// once, over transparent ones the colour is copied, the rest go one by one.
inline void BlendColourOverRun(Rgba8* out, Rgba8 colour, int count) {
  if (colour.a == 255) {
    std::fill(out, out + count, colour);
    return;
  }
  const std::uint64_t mask = blend_detail::AlphaMask();
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    std::uint64_t d0, d1;
    std::memcpy(&d0, out + k, sizeof d0);
    std::memcpy(&d1, out + k + 2, sizeof d1);
    if ((d0 & d1 & mask) == mask) {
      if (colour.a != 0) blend_detail::BlendColourOverOpaqueTarget4(out + k, colour);
      continue;
    }
    for (int i = k; i < k + 4; ++i) out[i] = BlendOver(colour, out[i]);
  }
  for (; k < count; ++k) out[k] = BlendOver(colour, out[k]);
}

// texels[k] = Modulate(texels[k], tint) for 0 <= k < count.
inline void ModulateRun(Rgba8* texels, int count, Rgba8 tint) {
  int k = 0;
  for (; k + 4 <= count; k += 4) blend_detail::Modulate4(texels + k, tint);
  for (; k < count; ++k) texels[k] = Modulate(texels[k], tint);
}

}  // namespace bloom

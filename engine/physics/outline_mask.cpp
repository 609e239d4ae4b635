/*
 * Keeps one opacity bit per pixel in 64-bit words, with each row starting on a new word. Reset
 * sizes and clears the bits and has to come before Update, which asserts that its rectangle fits.
 * Update packs fresh bits one word at a time and merges them in, so neighbouring pixels and the
 * padding past a row's end stay as they were.
 */
#include "engine/physics/internal/outline_mask.h"

#include <algorithm>
#include <cassert>

#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#include <emmintrin.h>
#define BLOOM_OUTLINE_SSE2 1
#endif

namespace bloom::outline {
namespace {

// Bit i is set when pixel i of `pixels` (count <= 64 pixels) is opaque.
std::uint64_t PackOpaqueBits(const std::uint8_t* pixels, int count, std::uint8_t alphaThreshold) {
  std::uint64_t bits = 0;
  int i = 0;
#ifdef BLOOM_OUTLINE_SSE2
  // Alpha is the top byte of each little-endian 32-bit pixel: four pixels are
  // compared at once and their sign bits gathered.
  const __m128i limit = _mm_set1_epi32(static_cast<int>(alphaThreshold) - 1);
  for (; i + 4 <= count; i += 4) {
    const __m128i quad = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4 * i));
    // After the shift alpha is 0 to 255, so the signed compare against threshold - 1 means at or
    // above the threshold; threshold 0 gives -1 and every pixel passes.
    const __m128i opaque = _mm_cmpgt_epi32(_mm_srli_epi32(quad, 24), limit);
    bits |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(opaque))) << i;
  }
#endif
  for (; i < count; ++i) bits |= static_cast<std::uint64_t>(pixels[4 * i + 3] >= alphaThreshold) << i;
  return bits;
}

}  // namespace

void OpaqueMask::Reset(int width, int height) {
  assert(width >= 0 && height >= 0);
  width_ = width;
  height_ = height;
  wordsPerRow_ = (width + 63) / 64;
  bits_.assign(static_cast<std::size_t>(wordsPerRow_) * height, 0);
}

void OpaqueMask::Update(const RgbaView& picture, std::uint8_t alphaThreshold, PixelRect rect) {
  assert(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= width_ && rect.y + rect.height <= height_);
  if (rect.width <= 0 || rect.height <= 0) return;
  const int x0 = rect.x, x1 = rect.x + rect.width;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const std::uint8_t* row = picture.rgba + static_cast<std::size_t>(y) * picture.strideBytes;
    std::uint64_t* out = bits_.data() + static_cast<std::size_t>(y) * wordsPerRow_;
    for (int word = x0 >> 6; word <= (x1 - 1) >> 6; ++word) {
      const int begin = std::max(x0, word * 64), end = std::min(x1, word * 64 + 64);
      const int shift = begin - word * 64;
      const std::uint64_t fresh = PackOpaqueBits(row + 4 * begin, end - begin, alphaThreshold) << shift;
      const int count = end - begin;
      // Pixels 60 to 69 give count 4, shift 60 in word 0 and count 6, shift 0 in word 1. A full
      // word is handled apart because shifting by 64 is undefined.
      const std::uint64_t keep = count == 64 ? 0 : ~(((std::uint64_t{1} << count) - 1) << shift);
      out[word] = (out[word] & keep) | fresh;
    }
  }
}

}  // namespace bloom::outline

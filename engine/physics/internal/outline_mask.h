#pragma once
// One bit per pixel: which pixels of a picture are opaque. The outline
// tracer reads pictures only through this mask.

#include <cstdint>
#include <vector>

#include "engine/physics/outline_tracer.h"

namespace bloom::outline {

class OpaqueMask {
 public:
  // An all-transparent mask of that size.
  void Reset(int width, int height);
  // Reads the opaque bits of the pixels inside `rect` (already clipped to the
  // picture) again; bits outside it keep their value.
  void Update(const RgbaView& picture, std::uint8_t alphaThreshold, PixelRect rect);

  int width() const { return width_; }
  int height() const { return height_; }
  int wordsPerRow() const { return wordsPerRow_; }
  // Bit x % 64 of word x / 64 is pixel x of row y.
  const std::uint64_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * wordsPerRow_; }

  // Pixels outside the picture read as transparent.
  bool Opaque(int x, int y) const {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_)) {
      return false;
    }
    return (Row(y)[x >> 6] >> (x & 63)) & 1u;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  int wordsPerRow_ = 0;
  std::vector<std::uint64_t> bits_;
};

}  // namespace bloom::outline

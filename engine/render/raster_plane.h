#pragma once
// A vertex attribute (texture coordinate in texels, or a colour channel)
// interpolated linearly over a triangle, in fixed point with 32 fractional
// bits, evaluated at pixel centres. Integer only, so the same on every machine.
// Used by the rasterizer only.

#include <cstdint>
#include <limits>

#include "engine/render/raster_coverage.h"

namespace bloom::raster {

inline constexpr int kAttributeFractionBits = 32;
inline constexpr std::int64_t kAttributeOne = std::int64_t{1} << kAttributeFractionBits;

class AttributePlane {
 public:
  AttributePlane() = default;
  // area2 = Cross(p0, p1, p2), not 0.
  AttributePlane(FixedPoint p0, FixedPoint p1, FixedPoint p2, std::int64_t a0, std::int64_t a1,
                 std::int64_t a2, std::int64_t area2)
      : origin_(p0), base_(a0) {
    using Wide = __int128;
    const Wide d1 = Wide{a1} - a0, d2 = Wide{a2} - a0;
    const Wide x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
    stepX_ = Saturate(FloorDivWide((d1 * y2 - d2 * y1) * kSubpixels, area2));
    stepY_ = Saturate(FloorDivWide((x1 * d2 - x2 * d1) * kSubpixels, area2));
  }

  // The value at the centre of pixel (column, row).
  std::int64_t At(std::int64_t column, std::int64_t row) const {
    using Wide = __int128;
    const Wide dx = column * kSubpixels + kHalfPixel - origin_.x;
    const Wide dy = row * kSubpixels + kHalfPixel - origin_.y;
    // Narrowed last: only centres inside the triangle are asked for, and their
    // values lie between the vertices' values.
    return static_cast<std::int64_t>(Wide{base_} +
                                     ((Wide{stepX_} * dx + Wide{stepY_} * dy) >> kSubpixelBits));
  }

  // Change from one pixel to the next along a row.
  std::int64_t stepX() const { return stepX_; }

 private:
  static __int128 FloorDivWide(__int128 n, __int128 d) {
    if (d < 0) n = -n, d = -d;
    // Most triangles' numbers fit 64 bits, where dividing is much cheaper.
    constexpr __int128 kNarrow = std::numeric_limits<std::int64_t>::max();
    if (n >= -kNarrow && n <= kNarrow && d <= kNarrow) {
      return FloorDiv(static_cast<std::int64_t>(n), static_cast<std::int64_t>(d));
    }
    const __int128 q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
  }

  // Steep slopes only occur on slivers narrower than a pixel, where at most
  // one centre per row is inside; clamping them keeps the arithmetic in range.
  static std::int64_t Saturate(__int128 v) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 4;
    return v > kLimit ? kLimit : v < -kLimit ? -kLimit : static_cast<std::int64_t>(v);
  }

  FixedPoint origin_;
  std::int64_t base_ = 0;
  std::int64_t stepX_ = 0;
  std::int64_t stepY_ = 0;
};

}  // namespace bloom::raster

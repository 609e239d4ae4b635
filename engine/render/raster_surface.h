#pragma once
// A picture in memory for the CPU rasterizer: straight (not premultiplied)
// RGBA8 pixels, rows stored one after another without padding. Row 0 is the
// BOTTOM row: y grows upwards, as in world space, so a camera's view maps onto
// the surface without a flip. Pixel (x, y) covers the square [x, x+1) x [y, y+1).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace bloom {

// One pixel, bytes in memory order r, g, b, a on every machine.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Rgba8&) const = default;
};
static_assert(sizeof(Rgba8) == 4, "pixels are packed four bytes");

// A 0..1 colour to bytes, clamped and rounded to nearest; NaN gives 0.
Rgba8 ToRgba8(const Color& color);
Color ToColor(Rgba8 pixel);

class PixelSurface {
 public:
  // Sides beyond this are refused (logged); the surface stays empty.
  static constexpr int kMaxSide = 16384;

  PixelSurface() = default;
  // A width x height picture filled with fill (fully transparent by default).
  // A side of 0 or less, or beyond kMaxSide, gives an empty surface.
  PixelSurface(int width, int height, Rgba8 fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }

  Rgba8 at(int x, int y) const;
  void set(int x, int y, Rgba8 pixel);
  std::span<Rgba8> row(int y);
  std::span<const Rgba8> row(int y) const;
  std::span<Rgba8> pixels() { return pixels_; }
  std::span<const Rgba8> pixels() const { return pixels_; }

  void Clear(Rgba8 colour);

  bool operator==(const PixelSurface&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba8> pixels_;
};

}  // namespace bloom

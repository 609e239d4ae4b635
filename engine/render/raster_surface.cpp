/*
 * Converts colours between floats and bytes, and keeps a picture as one flat array in which pixel
 * (x, y) sits at y * width + x. The constructor sets the sides and allocates the array together,
 * or leaves all of it empty, and the accessors index by those sides. Coordinates are the caller's
 * duty, checked by assert.
 */
#include "engine/render/raster_surface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace bloom {

namespace {

std::uint8_t ToByte(float channel) {
  // Written as a negated comparison because every comparison with NaN is false.
  if (!(channel > 0.0f)) return 0;  // also NaN
  if (channel >= 1.0f) return 255;
  // Halves round up here: 0.5 gives 127.5, stored as 128.
  return static_cast<std::uint8_t>(std::lround(static_cast<double>(channel) * 255.0));
}

}  // namespace

Rgba8 ToRgba8(const Color& color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Color ToColor(Rgba8 pixel) {
  return {pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, pixel.a / 255.0f};
}

PixelSurface::PixelSurface(int width, int height, Rgba8 fill) {
  // Returning before any member is assigned leaves both sides 0.
  if (width <= 0 || height <= 0) return;
  if (width > kMaxSide || height > kMaxSide) {
    log::Error("PixelSurface: refused size " + std::to_string(width) + "x" + std::to_string(height) +
               " (largest side is " + std::to_string(kMaxSide) + ")");
    return;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Rgba8 PixelSurface::at(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelSurface::set(int x, int y, Rgba8 pixel) {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_);
  pixels_[static_cast<std::size_t>(y) * width_ + x] = pixel;
}

std::span<Rgba8> PixelSurface::row(int y) {
  assert(y >= 0 && y < height_);
  // The span points into pixels_, so it must not outlive the surface.
  return std::span<Rgba8>(pixels_).subspan(static_cast<std::size_t>(y) * width_, width_);
}

std::span<const Rgba8> PixelSurface::row(int y) const {
  assert(y >= 0 && y < height_);
  return std::span<const Rgba8>(pixels_).subspan(static_cast<std::size_t>(y) * width_, width_);
}

void PixelSurface::Clear(Rgba8 colour) {
  if (pixels_.empty()) return;
  // memset repeats a single byte, so all four channels must match: transparent black qualifies,
  // opaque black (0, 0, 0, 255) does not.
  if (colour.r == colour.g && colour.g == colour.b && colour.b == colour.a) {
    std::memset(static_cast<void*>(pixels_.data()), colour.r, pixels_.size() * sizeof(Rgba8));
  } else {
    // Fill one row, then copy it: much faster than filling pixel by pixel.
    std::fill(pixels_.begin(), pixels_.begin() + width_, colour);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * sizeof(Rgba8);
    // Starts at 1 because row 0 is the source.
    for (int y = 1; y < height_; ++y)
      std::memcpy(static_cast<void*>(pixels_.data() + static_cast<std::size_t>(y) * width_), pixels_.data(),
                  rowBytes);
  }
}

}  // namespace bloom

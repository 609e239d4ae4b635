#pragma once
// Textures: RGBA8 pixels in memory (straight alpha, row 0 at the bottom), with
// a filter and a wrap mode. The pixels live in a PixelSurface, the form the
// rasterizer samples directly. Displays pick up changes lazily through `version`.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "engine/render/raster.h"
#include "engine/render/raster_surface.h"
#include "engine/render/row_opacity.h"

namespace bloom {

using FilterMode = TextureFilter;
using WrapMode = TextureWrap;

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height);
  explicit Texture(PixelSurface pixels);

  int width() const { return surface_.width(); }
  int height() const { return surface_.height(); }
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;

  // Pixels, 4 bytes each (r, g, b, a), rows bottom-up; width * 4 bytes a row.
  const std::uint8_t* pixels() const {
    return reinterpret_cast<const std::uint8_t*>(surface_.pixels().data());
  }
  std::uint8_t* mutablePixels() { return reinterpret_cast<std::uint8_t*>(surface_.pixels().data()); }
  const PixelSurface& surface() const { return surface_; }
  PixelSurface& mutableSurface() { return surface_; }
  Rgba8 GetPixel(int x, int y) const { return surface_.at(x, y); }

  // New size, every pixel fully transparent.
  void Resize(int width, int height);
  // Replaces the pixels (and so the size).
  void SetPixels(PixelSurface pixels);
  // Marks the pixels changed (the display uploads them at most once a frame).
  void Apply() { ++version_; }
  std::uint64_t version() const { return version_; }
  // Which parts of each row are opaque or empty, for one-to-one copies.
  const RowOpacityCache& rowOpacity() const { return rowOpacity_; }

 private:
  PixelSurface surface_;
  RowOpacityCache rowOpacity_;
  std::uint64_t version_ = 1;
};

}  // namespace bloom

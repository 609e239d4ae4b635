#pragma once
// Textures: RGBA8 pixels in memory (straight alpha, row 0 at the bottom), with
// a filter and a wrap mode. Displays pick up changes lazily through `version`.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/resources.h"

namespace bloom {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture : public Asset {
 public:
  Texture() = default;
  Texture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;

  // Pixels, 4 bytes each, rows bottom-up; width * 4 bytes a row.
  const std::uint8_t* pixels() const { return pixels_.data(); }
  std::uint8_t* mutablePixels() { return pixels_.data(); }
  std::vector<std::uint8_t>& pixelVector() { return pixels_; }
  void Resize(int width, int height);
  // Marks the pixels changed (the display uploads them at most once a frame).
  void Apply() { ++version_; }
  std::uint64_t version() const { return version_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace bloom

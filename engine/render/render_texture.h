#pragma once
// Render textures: textures that cameras and immediate drawing paint into on
// the CPU, and the read-back that copies their pixels into a readable texture.

#include "engine/render/texture.h"

namespace bloom {

class RenderTexture : public Texture {
 public:
  // Point-filtered by default: pictures drawn here are mostly read back or
  // shown one to one. depthBuffer is kept for content that asks for one: 2D
  // drawing here neither tests nor writes depth, it only clips by the
  // camera's depth range.
  RenderTexture(int width, int height, bool depthBuffer = false);

  bool hasDepthBuffer() const { return depthBuffer_; }

 private:
  bool depthBuffer_;
};

// Copies `area` of `source` into `destination` with its lower-left corner at
// (destX, destY) and applies the destination. Parts falling outside either
// picture are left out; an area that misses entirely is logged.
void ReadPixels(const Texture& source, PixelRect area, Texture& destination, int destX = 0, int destY = 0);

// The whole of `source` into `destination`, resized to match when needed.
void ReadBack(const Texture& source, Texture& destination);

}  // namespace bloom

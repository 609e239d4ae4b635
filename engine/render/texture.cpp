/*
 * Resize goes through SetPixels, so replacing the pixels either way also raises the version by
 * which displays notice changes.
 */
#include "engine/render/texture.h"

#include <utility>

namespace bloom {

Texture::Texture(int width, int height) { Resize(width, height); }

Texture::Texture(PixelSurface pixels) : surface_(std::move(pixels)) {}

void Texture::Resize(int width, int height) { SetPixels(PixelSurface(width, height)); }

void Texture::SetPixels(PixelSurface pixels) {
  surface_ = std::move(pixels);
  Apply();
}

}  // namespace bloom

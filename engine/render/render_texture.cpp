/*
 * Copies pixel rows between textures, clipped to both. ReadBack uses that copy when the sizes
 * match and otherwise replaces the destination's pixels outright.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace bloom {

RenderTexture::RenderTexture(int width, int height, bool depthBuffer)
    : Texture(width, height), depthBuffer_(depthBuffer) {
  filter = FilterMode::Point;
}

void ReadPixels(const Texture& source, PixelRect area, Texture& destination, int destX, int destY) {
  // Clip the source area to the source, then to the destination, moving the
  // destination corner along with every cut.
  int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  // An area at x -10, 50 wide, sent to destX 5 loses 10 columns: x0 becomes 0, destX 15 and x1 40,
  // so each pixel still lands where it would have unclipped.
  destX += x0 - area.x;
  destY += y0 - area.y;
  int x1 = std::min(area.x + area.width, source.width()),
      y1 = std::min(area.y + area.height, source.height());
  // A negative corner skips source pixels instead: destX -3 starts reading 3 further right and
  // writes from 0.
  if (destX < 0) x0 -= destX, destX = 0;
  if (destY < 0) y0 -= destY, destY = 0;
  x1 = std::min(x1, x0 + destination.width() - destX);
  y1 = std::min(y1, y0 + destination.height() - destY);
  // Must precede the row size below, where a negative width would turn into a huge unsigned count.
  if (x1 <= x0 || y1 <= y0) {
    log::Error("ReadPixels: area (" + std::to_string(area.x) + ", " + std::to_string(area.y) + ", " +
               std::to_string(area.width) + ", " + std::to_string(area.height) +
               ") lies outside the source or the destination");
    return;
  }
  const PixelSurface& from = source.surface();
  PixelSurface& to = destination.mutableSurface();
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * sizeof(Rgba8);
  for (int y = y0; y < y1; ++y)
    std::memcpy(to.row(destY + y - y0).data() + destX, from.row(y).data() + x0, rowBytes);
  destination.Apply();
}

void ReadBack(const Texture& source, Texture& destination) {
  if (source.surface().empty()) {
    log::Error("ReadBack: the source has no pixels");
    return;
  }
  if (destination.width() != source.width() || destination.height() != source.height()) {
    destination.SetPixels(source.surface());
    return;
  }
  ReadPixels(source, {0, 0, source.width(), source.height()}, destination);
}

}  // namespace bloom

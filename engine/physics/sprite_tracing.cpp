/*
 * Finds the outlines of a sprite by clamping its rectangle to the texture, pointing a view at
 * those pixels without copying them, and running TraceOutlines with the sprite's scale and pivot.
 */
#include "engine/physics/internal/sprite_tracing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/outline_tracer.h"
#include "engine/render/sprite.h"

namespace bloom {

std::vector<std::vector<Vec2>> TraceSpriteOutlines(const Sprite& sprite) {
  const Texture* texture = sprite.texture().get();
  if (!texture || texture->width() <= 0 || texture->height() <= 0 || !texture->pixels()) {
    log::Warning("polygon collider: the sprite has no pixels to trace");
    return {};
  }
  // The sprite's rectangle, in whole pixels inside the texture.
  const Rect r = sprite.rect();
  const int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, texture->width());
  const int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, texture->height());
  // Clamping from x0 upward keeps the width from going negative; a rectangle outside the texture
  // gets width 0.
  const int x1 = std::clamp(static_cast<int>(std::lround(r.xMax())), x0, texture->width());
  const int y1 = std::clamp(static_cast<int>(std::lround(r.yMax())), y0, texture->height());
  RgbaView view;
  view.strideBytes = texture->width() * 4;
  // The stride stays that of the whole texture. At width 64, x0 = 8 and y0 = 2 start at byte 2 *
  // 256 + 32 = 544.
  view.rgba = texture->pixels() + static_cast<size_t>(y0) * view.strideBytes + static_cast<size_t>(x0) * 4;
  view.width = x1 - x0;
  view.height = y1 - y0;
  OutlineTraceSettings settings;
  settings.pixelsPerUnit = sprite.pixelsPerUnit();
  settings.pivot = sprite.pivotPixels();
  return TraceOutlines(view, settings);
}

}  // namespace bloom

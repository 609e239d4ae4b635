/*
 * Turns a pixel rectangle of a texture into a quad with matching texture coordinates, built once
 * at construction, so a later resize of the texture leaves the coordinates unchanged.
 */
#include "engine/render/sprite.h"

namespace bloom {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit, int extrude)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      extrude_(extrude) {
  Rect b = localBounds();
  // A missing or zero-sized texture divides by 1, which keeps the divisions below defined.
  float tw = texture_ && texture_->width() > 0 ? static_cast<float>(texture_->width()) : 1.0f;
  float th = texture_ && texture_->height() > 0 ? static_cast<float>(texture_->height()) : 1.0f;
  float u0 = rect_.x / tw, v0 = rect_.y / th, u1 = rect_.xMax() / tw, v1 = rect_.yMax() / th;
  mesh_.vertices = {{b.x, b.y, 0}, {b.x, b.yMax(), 0}, {b.xMax(), b.yMax(), 0}, {b.xMax(), b.y, 0}};
  mesh_.uv = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  mesh_.triangles = {0, 1, 2, 2, 3, 0};
  mesh_.RecalculateBounds();
}

// A 200 by 100 rect with a centred pivot at 100 pixels per unit gives x -1, y -0.5, width 2,
// height 1.
Rect Sprite::localBounds() const {
  Vec2 p = pivotPixels();
  return {-p.x / pixelsPerUnit_, -p.y / pixelsPerUnit_, rect_.width / pixelsPerUnit_,
          rect_.height / pixelsPerUnit_};
}

}  // namespace bloom

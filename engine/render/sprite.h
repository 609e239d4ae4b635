#pragma once
// A sprite: a rectangle of a texture shown with a pivot at a number of pixels
// per world unit.

#include <memory>

#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace bloom {

class Sprite : public Asset {
 public:
  Sprite() = default;
  // rect in pixels of the texture; pivot as a fraction of the rect (0.5, 0.5 = centre).
  Sprite(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit, int extrude = 0);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }  // fraction of the rect
  Vec2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  int extrude() const { return extrude_; }
  // Bounds in local units, relative to the pivot.
  Rect localBounds() const;
  // A quad over the full rectangle in local units, with texture coordinates.
  const Mesh& mesh() const { return mesh_; }

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
  int extrude_ = 0;
  Mesh mesh_;
};

}  // namespace bloom

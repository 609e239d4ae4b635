/*
 * Supplies the base collider with a box: a changed size is stored and queued for rebuilding, and
 * BuildShapes passes it on.
 */
#include "engine/physics/box_collider2d.h"

#include "engine/physics/internal/shape_builder.h"

namespace bloom {

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = size;
  MarkShapeChanged();
}

void BoxCollider2D::Reflect(Reflector& r) {
  Collider2D::Reflect(r);
  r("size", size_);
}

void BoxCollider2D::BuildShapes(ShapeBuilder& builder) { builder.AddBox(offset(), size_); }

}  // namespace bloom

/*
 * Supplies the base collider with a circle: a changed radius is stored and queued for rebuilding,
 * and BuildShapes passes it on.
 */
#include "engine/physics/circle_collider2d.h"

#include "engine/physics/internal/shape_builder.h"

namespace bloom {

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  MarkShapeChanged();
}

void CircleCollider2D::Reflect(Reflector& r) {
  Collider2D::Reflect(r);
  r("radius", radius_);
}

void CircleCollider2D::BuildShapes(ShapeBuilder& builder) { builder.AddCircle(offset(), radius_); }

}  // namespace bloom

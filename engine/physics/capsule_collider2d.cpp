/*
 * Supplies the base collider with a capsule. Either setter stores its value and queues a rebuild,
 * and BuildShapes hands size and direction to the builder together with the base class's offset.
 */
#include "engine/physics/capsule_collider2d.h"

#include "engine/physics/internal/shape_builder.h"

namespace bloom {

void CapsuleCollider2D::SetSize(Vec2 size) {
  size_ = size;
  MarkShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
  direction_ = direction;
  MarkShapeChanged();
}

void CapsuleCollider2D::Reflect(Reflector& r) {
  Collider2D::Reflect(r);
  r("size", size_);
  r("direction", direction_);
}

void CapsuleCollider2D::BuildShapes(ShapeBuilder& builder) {
  builder.AddCapsule(offset(), size_, direction_);
}

}  // namespace bloom

#pragma once
// A capsule filling `size`: two half circles joined by a rectangle, upright
// (Vertical) or lying (Horizontal). A capsule narrower than it is thick along
// its direction is a circle.

#include "engine/physics/collider2d.h"

namespace bloom {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  CapsuleDirection2D direction() const { return direction_; }
  void SetDirection(CapsuleDirection2D direction);

  void Reflect(Reflector& r) override;
  void BuildShapes(ShapeBuilder& builder) override;

 private:
  Vec2 size_{0.5f, 1};
  CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace bloom

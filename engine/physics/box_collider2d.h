#pragma once
// A rectangle of `size` centred on the offset.

#include "engine/physics/collider2d.h"

namespace bloom {

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

  void Reflect(Reflector& r) override;
  void BuildShapes(ShapeBuilder& builder) override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace bloom

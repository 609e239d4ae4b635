#pragma once
// A circle of `radius` centred on the offset. Under a non-uniform scale the
// radius follows the larger of the two scales.

#include "engine/physics/collider2d.h"

namespace bloom {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  void Reflect(Reflector& r) override;
  void BuildShapes(ShapeBuilder& builder) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace bloom

#pragma once
// An open polyline that collides from both sides.

#include <vector>

#include "engine/physics/collider2d.h"

namespace bloom {

class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  // At least two points; fewer are refused with a warning.
  void SetPoints(std::vector<Vec2> points);

  void Reflect(Reflector& r) override;
  void BuildShapes(ShapeBuilder& builder) override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace bloom

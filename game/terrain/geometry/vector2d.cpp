/*
 * Supplies the trigonometry and allocation behind the shared points. Whatever returns a
 * Vector2DRef hands out a fresh point, while both Push overloads change their own point in place.
 */
#include "game/terrain/geometry/vector2d.h"

#include <cmath>

namespace game {

PointList MakePoints(std::size_t count) {
  const std::shared_ptr<Vector2D[]> block = std::make_shared<Vector2D[]>(count);
  PointList points;
  points.reserve(count);
  // Each reference shares ownership of the whole block but points at its own element, so no point
  // needs an allocation of its own.
  for (std::size_t i = 0; i < count; ++i) points.emplace_back(block, &block[i]);
  return points;
}

Vector2DRef Vector2D::Zero() { return MakePoint(0, 0); }

Vector2DRef Vector2D::Copy() const { return MakePoint(x, y); }

void Vector2D::Push(double rot, double distance) {
  x += std::cos(rot) * distance;
  y += std::sin(rot) * distance;
}

// With rot 0, distance 2 and scale (3, 1), x grows by 6 and y stays.
void Vector2D::Push(double rot, double distance, bloom::Vec2 scale) {
  x += scale.x * std::cos(rot) * distance;
  y += scale.y * std::sin(rot) * distance;
}

double Vector2D::Distance(const Vector2D& a, const Vector2D& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

double Vector2D::Atan2(const Vector2D& a, const Vector2D& b) { return std::atan2(a.y - b.y, a.x - b.x); }

double Vector2D::Atan2(bloom::Vec2 a, bloom::Vec2 b) { return Atan2(Vector2D(a), Vector2D(b)); }

Vector2DRef Vector2D::RotToVec(double rotation) { return MakePoint(std::cos(rotation), std::sin(rotation)); }

double Vector2D::VecToRot(bloom::Vec2 v) { return std::atan2(v.y, v.x); }

}  // namespace game

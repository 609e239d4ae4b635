// Moving polygons between an object's local space and world space. Kept apart
// from the rest of Polygon2D: it is the one part that needs engine transforms.

#include "engine/core/transform.h"
#include "game/terrain/geometry/polygon2d.h"

namespace game {
namespace {

// Every point goes through the engine as a 32-bit point at z = 0. The matrix
// is the one Transform::TransformPoint and InverseTransformPoint map through,
// built once per polygon instead of once per point.
Polygon2D MapPolygon(const Polygon2D& polygon, const bloom::Mat4& matrix) {
  const PointList& source = polygon.points();
  PointList mapped = MakePoints(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const bloom::Vec3 q = matrix.MultiplyPoint(bloom::Vec3(source[i]->ToVec2(), 0));
    mapped[i]->Set(q.x, q.y);
  }
  Polygon2D result(std::move(mapped));
  for (const Polygon2D& hole : polygon.holes()) result.AddHole(MapPolygon(hole, matrix));
  return result;
}

}  // namespace

Polygon2D Polygon2D::ToWorldSpace(const bloom::Transform& transform) const {
  return MapPolygon(*this, transform.localToWorldMatrix());
}

Polygon2D Polygon2D::ToLocalSpace(const bloom::Transform& transform) const {
  return MapPolygon(*this, transform.worldToLocalMatrix());
}

}  // namespace game

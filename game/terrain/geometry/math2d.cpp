/*
 * Answers polygon and segment tests by handing plain coordinates to the ring functions, which do
 * the geometry. The polygon tests flatten their outlines through FlatRing at every call and keep
 * nothing between calls, while the segment tests pass the end points straight on. GetBounds works
 * out its result here, in one pass over the points.
 */
#include "game/terrain/geometry/math2d.h"

#include <algorithm>
#include <cmath>

#include "game/terrain/geometry/ring_queries.h"

namespace game {

bool Math2D::PolyCollidePoly(const Polygon2D& polyA, const Polygon2D& polyB) {
  return ring::RingsCollide(ring::FlatRing(polyA.points()), ring::FlatRing(polyB.points()));
}

bool Math2D::PolyIntersectPoly(const Polygon2D& polyA, const Polygon2D& polyB) {
  return ring::RingsIntersect(ring::FlatRing(polyA.points()), ring::FlatRing(polyB.points()));
}

bool Math2D::PolyInPoly(const Polygon2D& polyA, const Polygon2D& polyB) {
  return ring::RingInRing(ring::FlatRing(polyA.points()), ring::FlatRing(polyB.points()));
}

bool Math2D::PointInPoly(const Vector2D& point, const Polygon2D& poly) {
  return ring::PointInRing(point.x, point.y, ring::FlatRing(poly.points()));
}

bool Math2D::LineIntersectLine(const Pair2D& lineA, const Pair2D& lineB) {
  return ring::IntersectSegments(lineA.A->x, lineA.A->y, lineA.B->x, lineA.B->y, lineB.A->x, lineB.A->y,
                                 lineB.B->x, lineB.B->y)
      .hit;
}

// All four end points must be present, as they are read without a check.
Vector2DRef Math2D::GetPointLineIntersectLine(const Pair2D& lineA, const Pair2D& lineB) {
  const ring::Crossing c = ring::IntersectSegments(lineA.A->x, lineA.A->y, lineA.B->x, lineA.B->y, lineB.A->x,
                                                   lineB.A->y, lineB.B->x, lineB.B->y);
  return c.hit ? MakePoint(c.x, c.y) : nullptr;
}

bloom::Rect Math2D::GetBounds(const PointList& points) {
  // The start values lie outside the expected coordinates, so the first point replaces them;
  // coordinates must stay within 1e10 either way. Points (1, 2) and (4, -3) give x 1, y -3, width
  // 3 and height 5.
  float minX = 10000000000.0f, minY = 10000000000.0f;
  float maxX = -10000000000.0f, maxY = -10000000000.0f;
  for (const Vector2DRef& p : points) {
    const float x = static_cast<float>(p->x), y = static_cast<float>(p->y);
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  return {minX, minY, std::fabs(minX - maxX), std::fabs(minY - maxY)};
}

}  // namespace game

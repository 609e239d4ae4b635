/*
 * Builds three outline answers on two primitives, a segment test and a quadrant count. Crossing
 * tries the segment test on pairs of edges, containment runs the count for the vertices of b and
 * then rules out crossings, and collision accepts a crossing or containment either way round. Only
 * points() is read, so holes play no part.
 */
#pragma once
// The outline tests written out plainly, every edge against every edge and
// the quadrant count over every edge, without any shortcut. The kit's
// queries must agree with these on every input; the benchmarks use them as
// the baseline.

#include <cmath>
#include <cstdlib>

#include "game/terrain/geometry/pair2d.h"
#include "game/terrain/geometry/polygon2d.h"

namespace game::literal {

inline bool SegmentsMeet(const Pair2D& lineA, const Pair2D& lineB) {
  const double ax = lineA.B->x - lineA.A->x, ay = lineA.B->y - lineA.A->y;
  const double bx = lineB.B->x - lineB.A->x, by = lineB.B->y - lineB.A->y;
  const double d = by * ax - bx * ay;
  // d is the cross product of the two directions, so parallel pairs leave before the division by
  // it.
  if (std::fabs(d) < 0.0001) return false;
  const double wx = lineA.A->x - lineB.A->x, wy = lineA.A->y - lineB.A->y;
  const double s = (ax * wy - ay * wx) / d;
  const double t = (bx * wy - by * wx) / d;
  return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

inline bool PolyIntersectPoly(const Polygon2D& a, const Polygon2D& b) {
  for (const Pair2D& edgeA : Pair2D::GetList(a.points()))
    for (const Pair2D& edgeB : Pair2D::GetList(b.points()))
      if (SegmentsMeet(edgeA, edgeB)) return true;
  return false;
}

inline int Quadrant(const Vector2D& v, const Vector2D& p) {
  if (v.x < p.x && v.y < p.y) return 1;
  if (v.x < p.x && v.y >= p.y) return 4;
  if (v.x >= p.x && v.y < p.y) return 2;
  return 3;
}

inline bool PointInPoly(const Vector2D& p, const Polygon2D& poly) {
  if (poly.points().size() < 3) return false;
  int sum = 0;
  for (const Pair2D& e : Pair2D::GetList(poly.points())) {
    // Quadrants run 1 to 4 round p, so a step between 4 and 1 shows as 3 and becomes one step of
    // opposite sign.
    int delta = Quadrant(*e.A, p) - Quadrant(*e.B, p);
    if (delta == -3) {
      delta = 1;
    } else if (delta == 3) {
      delta = -1;
    } else if (delta == 2 || delta == -2) {
      // A diagonal jump may pass p on either side; the edge's x at p's height picks the sign.
      const double x = e.B->x - (e.B->y - p.y) * (e.A->x - e.B->x) / (e.A->y - e.B->y);
      if (x < p.x) delta = -delta;
    }
    sum += delta;
  }
  return std::abs(sum) == 4;
}

// a is the container.
inline bool PolyInPoly(const Polygon2D& a, const Polygon2D& b) {
  for (const Vector2DRef& v : b.points())
    if (!PointInPoly(*v, a)) return false;
  return !PolyIntersectPoly(a, b);
}

inline bool PolyCollidePoly(const Polygon2D& a, const Polygon2D& b) {
  return PolyIntersectPoly(a, b) || PolyInPoly(a, b) || PolyInPoly(b, a);
}

}  // namespace game::literal

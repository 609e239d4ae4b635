#pragma once
// Tests between points, segments and polygon outlines. Holes are not looked
// at here; Polygon2D::PointInPoly and Polygon2D::PolyInPoly add them.

#include "engine/core/math.h"
#include "game/terrain/geometry/pair2d.h"
#include "game/terrain/geometry/polygon2d.h"

namespace game {

class Math2D {
 public:
  // The outlines cross, or one lies wholly inside the other. Symmetric.
  static bool PolyCollidePoly(const Polygon2D& polyA, const Polygon2D& polyB);
  // Some edge of A meets some edge of B (closed edge lists).
  static bool PolyIntersectPoly(const Polygon2D& polyA, const Polygon2D& polyB);
  // B lies inside A: every vertex of B inside A and no edges crossing.
  static bool PolyInPoly(const Polygon2D& polyA, const Polygon2D& polyB);
  // Quadrant winding count of the outline around the point; a point on the
  // boundary may fall either way, and fewer than 3 points contain nothing.
  static bool PointInPoly(const Vector2D& point, const Polygon2D& poly);

  static bool LineIntersectLine(const Pair2D& lineA, const Pair2D& lineB);
  // The meeting point of two segments, end points included, or null when
  // they miss or are nearly parallel (|cross product| < 0.0001, absolute).
  static Vector2DRef GetPointLineIntersectLine(const Pair2D& lineA, const Pair2D& lineB);

  // Bounds in 32-bit floats; an empty list gives (1e10, 1e10, 2e10, 2e10).
  static bloom::Rect GetBounds(const PointList& points);
};

}  // namespace game

#pragma once
// Ear-clipping triangulation of one polygon with holes, for the convex
// decomposition.

#include <vector>

#include "engine/core/math.h"

namespace bloom::convex {

struct Triangle {
  int a, b, c;  // point indices, counter-clockwise
};

// `points` holds the rings one after another: ring r is points
// [ringBegin[r], ringBegin[r + 1]). Ring 0 is the outer ring,
// counter-clockwise; the others are holes inside it, clockwise. Rings have no
// repeated or collinear neighbouring points. Triangles name points by index.
std::vector<Triangle> Triangulate(const std::vector<Vec2>& points, const std::vector<int>& ringBegin);

// Twice the signed area of triangle (a, b, c), positive when it turns
// counter-clockwise. Exact in sign for float inputs of similar magnitude.
inline double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

}  // namespace bloom::convex

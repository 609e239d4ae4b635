#pragma once
// Triangles that fill a closed outline, cut into horizontal slabs at every
// outline point's height: each slab is filled with trapezoids between the
// outline's crossings (even-odd, so a self-crossing outline still fills
// sensibly). The triangles span few rows and long stretches of each, which
// is what a row-walking rasterizer draws fastest; ear clipping would give
// long slivers over the whole height of a ground.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

struct PolygonFillMesh {
  std::vector<Vec2> points;
  std::vector<int> triangles;  // three indices each, counter-clockwise
};

PolygonFillMesh FillPolygon(const std::vector<Vec2>& outline);

}  // namespace bloom

#pragma once
// Triangles that fill a simple polygon (ear clipping): the fill of a
// spline shape. Three indices per triangle into `outline`, every triangle
// counter-clockwise. A self-crossing outline still gets triangles (the
// clipping then cuts ears that are not ears), never an endless loop.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

std::vector<int> FillPolygon(const std::vector<Vec2>& outline);

}  // namespace bloom

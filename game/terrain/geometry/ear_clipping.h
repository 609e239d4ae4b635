#pragma once
// Internal to the geometry kit: ear clipping of a simple outline.

#include <vector>

#include "engine/core/math.h"

namespace game {

// Triangle indices into outline, three per triangle, clockwise. An outline
// that is not simple stops the clipping early and keeps the triangles found.
std::vector<int> ClipEars(const std::vector<bloom::Vec2>& outline);

}  // namespace game

#pragma once
// Internal: the outline paths of a sprite's opaque pixels in its object's
// local units (pixels per unit, pivot), as a traced polygon collider gets them.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

class Sprite;

std::vector<std::vector<Vec2>> TraceSpriteOutlines(const Sprite& sprite);

}  // namespace bloom

#pragma once
// How a polygon becomes a triangle mesh (see PolygonTriangulator2D).

#include <cstdint>

namespace game {

enum class Triangulation : std::int32_t {
  // Outline and holes, moved inwards a little, through the constrained
  // Delaunay triangulation, with texture coordinates.
  Advanced = 0,
  // Ear clipping of the outline alone, without texture coordinates.
  Legacy = 1,
};

}  // namespace game

#pragma once
// Turns a polygon with holes into a triangle mesh in the polygon's own space.

#include <optional>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/terrain/geometry/polygon2d.h"
#include "game/terrain/geometry/triangulation_mode.h"

namespace game {

class PolygonTriangulator2D {
 public:
  using Triangulation = game::Triangulation;

  // How far the advanced triangulation moves every ring inwards.
  static inline float precision = 0.001f;

  // The mesh of the polygon (z = 0), or none for an unknown mode. Advanced
  // normalises the polygon in place, moves its rings inwards, drops outline
  // points closer than 0.005 and gives texture coordinates
  // (uvOffset + p / uvScale + 0.5); Legacy ear-clips the outline alone.
  // Triangles come out clockwise.
  static std::optional<bloom::Mesh> Triangulate(Polygon2D polygon, bloom::Vec2 uvScale, bloom::Vec2 uvOffset,
                                                Triangulation triangulation);

  // Normalises the polygon in place and returns its outline with every edge
  // moved inwards by precision, as new points; a vertex whose two edges are
  // (nearly) in line is dropped.
  static PointList PreparePolygon(Polygon2D polygon);
};

}  // namespace game

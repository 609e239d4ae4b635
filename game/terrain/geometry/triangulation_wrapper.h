#pragma once
// The constrained Delaunay triangulation behind the advanced mode: rings of
// 32-bit points in, a mesh over those points out.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace game {

class TriangulationWrapper {
 public:
  // The outline, its holes and one texture coordinate per point.
  struct Polygon {
    std::vector<bloom::Vec2> outside;
    std::vector<std::vector<bloom::Vec2>> holes;
    std::vector<bloom::Vec2> outsideUVs;
    std::vector<std::vector<bloom::Vec2>> holesUVs;
  };

  // A hole-less triangle (or one closed by a repeat of its first point) is
  // one triangle (0, 1, 2). Anything else is triangulated with the rings as
  // constraints (mirrored in y on the way in and back): the triangles inside
  // the outline and outside the holes, clockwise, vertices in order of first
  // use; crossing rings are split where they cross. Each vertex takes the
  // texture coordinate of the nearest record point. Non-finite points are
  // dropped; input that leaves nothing to triangulate gives an empty mesh and
  // a logged warning.
  static bloom::Mesh CreateMesh(const Polygon& record);
};

}  // namespace game

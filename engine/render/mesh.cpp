/*
 * Recomputes a mesh's x/y rectangle from its vertices when called.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace bloom {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the result.
  float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
  for (const Vec3& v : vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  bounds = {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace bloom

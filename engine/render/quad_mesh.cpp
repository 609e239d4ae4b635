/*
 * Builds a quad's corners, texture coordinates and two triangles, then recalculates the bounds
 * once the vertices are in place.
 */
#include "engine/render/quad_mesh.h"

namespace bloom {

Mesh MakeQuadMesh(float halfWidth, float halfHeight) {
  Mesh mesh;
  mesh.vertices = {{-halfWidth, -halfHeight, 0},
                   {halfWidth, -halfHeight, 0},
                   {halfWidth, halfHeight, 0},
                   {-halfWidth, halfHeight, 0}};
  mesh.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh.triangles = {2, 1, 0, 0, 3, 2};
  mesh.RecalculateBounds();
  return mesh;
}

}  // namespace bloom

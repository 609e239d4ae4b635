#pragma once
// A flat quad mesh centred on the origin: a picture shown on a mesh
// renderer instead of a sprite.
//
//   vertex  position    texture coordinate
//   0       (-hw, -hh)  (0, 0)
//   1       ( hw, -hh)  (1, 0)
//   2       ( hw,  hh)  (1, 1)
//   3       (-hw,  hh)  (0, 1)
//
// Triangles 2, 1, 0 and 0, 3, 2 (clockwise with x right and y up).

#include "engine/render/mesh.h"

namespace bloom {

Mesh MakeQuadMesh(float halfWidth, float halfHeight);

}  // namespace bloom

#pragma once
// A triangle mesh: vertices, texture coordinates and triangle indices.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<int> triangles;  // three indices per triangle
  Rect bounds;                 // x/y bounds of the vertices

  void RecalculateBounds();
};

}  // namespace bloom

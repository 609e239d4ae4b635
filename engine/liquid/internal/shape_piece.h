#pragma once
// Internal: one world-space piece of a collider (a convex polygon, a circle
// or a two-sided segment) with its signed distance: negative inside, the
// gradient pointing out. The water collides against, rasterises and touches
// colliders through these.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

struct ColliderShapes;

struct ShapePiece {
  enum class Kind { Polygon, Circle, Segment };
  Kind kind = Kind::Polygon;
  std::vector<Vec2> points;   // polygon corners (counter-clockwise), or the segment's two ends
  std::vector<Vec2> normals;  // outward normal of polygon edge i (points[i] to points[i + 1])
  Vec2 center;                // circle
  float radius = 0;           // circle
  Vec2 min, max;              // bounding box

  // Signed distance from p, and the outward direction there.
  float Distance(Vec2 p, Vec2& normal) const;
  bool Contains(Vec2 p) const;
  bool SameAs(const ShapePiece& other) const;
};

// The collider's shapes placed in the world.
std::vector<ShapePiece> WorldPieces(const ColliderShapes& shapes);

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace bloom

#pragma once
// Segments and vertex neighbourhoods over shared points: a pair or triple
// holds references to points it does not own, so the edges made from a point
// list see every later change to that list's points.

#include <vector>

#include "game/terrain/geometry/vector2d.h"

namespace game {

// A segment or an edge from A to B.
struct Pair2D {
  Vector2DRef A;
  Vector2DRef B;

  Pair2D(Vector2DRef a, Vector2DRef b) : A(std::move(a)), B(std::move(b)) {}
  // Two new points, widened from the engine's vectors.
  Pair2D(bloom::Vec2 a, bloom::Vec2 b) : A(MakePoint(a)), B(MakePoint(b)) {}

  static Pair2D Zero();
  // The edges of a point list. Connected, the closing edge (last, first)
  // comes first and n points give n edges; otherwise the n - 1 open edges.
  static std::vector<Pair2D> GetList(const PointList& points, bool connect = true);
};

// A vertex B with its previous point A and its next point C.
struct DoublePair2D {
  Vector2DRef A;
  Vector2DRef B;
  Vector2DRef C;

  DoublePair2D(Vector2DRef a, Vector2DRef b, Vector2DRef c)
      : A(std::move(a)), B(std::move(b)), C(std::move(c)) {}

  // One triple per point, in list order, wrapping at both ends. A point that
  // occurs twice takes the neighbours of its first occurrence.
  static std::vector<DoublePair2D> GetList(const PointList& points);
};

// Index of the previous and next point of every list entry, as
// DoublePair2D::GetList finds them (first occurrence of the same point).
struct NeighbourIndex {
  std::size_t previous;
  std::size_t next;
};
std::vector<NeighbourIndex> NeighbourIndices(const PointList& points);

}  // namespace game

#pragma once
// Internal to the geometry kit: the segment rule on raw coordinates and the
// outline queries behind Math2D, on flat copies of the outlines.
//
// The queries give exactly the answers of the plain definitions (every edge
// against every edge, the quadrant count over every edge); they only skip
// work whose outcome is already known: edge groups whose bounding boxes lie
// too far apart to meet, and edge runs whose quadrant counts telescope.

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "game/terrain/geometry/vector2d.h"

namespace game::ring {

// Segments closer to parallel than this (|cross product| below it) never meet.
inline constexpr double kParallelLimit = 0.0001;

// How far apart (along x or y) the boxes of two edges with coordinates of
// magnitude up to m must be for the segment rule to be certain to miss;
// infinite where the bound means nothing.
double SeparationMargin(double m);

struct Crossing {
  bool hit = false;
  double x = 0;
  double y = 0;
};

// The segment rule: p0-p1 against q0-q1, end points included.
inline Crossing IntersectSegments(double p0x, double p0y, double p1x, double p1y, double q0x, double q0y,
                                  double q1x, double q1y) {
  const double ax = p1x - p0x, ay = p1y - p0y;
  const double bx = q1x - q0x, by = q1y - q0y;
  const double d = by * ax - bx * ay;
  if (std::fabs(d) < kParallelLimit) return {};
  const double wx = p0x - q0x, wy = p0y - q0y;
  const double s = (ax * wy - ay * wx) / d;  // along q
  const double t = (bx * wy - by * wx) / d;  // along p
  if (s >= 0 && s <= 1 && t >= 0 && t <= 1) return {true, p0x + t * ax, p0y + t * ay};
  return {};
}

// A closed outline as coordinate arrays. Edge k runs from vertex k to vertex
// k + 1 of x/y, which hold the last point first and then every point, so the
// closing edge is edge 0 and n points give n edges.
class FlatRing {
 public:
  explicit FlatRing(const PointList& points);
  // The points of a collider path moved by its offset, as Vector2D points
  // made from them would hold them.
  FlatRing(std::span<const bloom::Vec2> path, bloom::Vec2 offset);

  std::size_t pointCount() const { return pointCount_; }
  bool finite() const { return finite_; }
  double maxAbs() const { return maxAbs_; }

  struct Box {
    double minX, minY, maxX, maxY;
  };
  // Consecutive edges [firstEdge, endEdge) and the box of their vertices.
  struct Run {
    std::size_t firstEdge, endEdge;
    Box box;
  };

  std::vector<double> x, y;
  // Runs of a few consecutive edges, and groups of a few consecutive runs:
  // the queries skip whole groups, then whole runs, at a time.
  std::vector<Run> runs;
  std::vector<Run> groups;
  Box box{};

 private:
  std::size_t pointCount_ = 0;
  bool finite_ = true;
  double maxAbs_ = 0;
  // Fills in the rest from x and y.
  void Finish();
};

// Some edge of a meets some edge of b by the segment rule.
bool RingsIntersect(const FlatRing& a, const FlatRing& b);
// The quadrant count of the point around the outline is +-4.
bool PointInRing(double px, double py, const FlatRing& ring);
// Every vertex of inner is in outer (by PointInRing).
bool VerticesInRing(const FlatRing& outer, const FlatRing& inner);
// Every vertex of inner is in outer, and no edges cross.
bool RingInRing(const FlatRing& outer, const FlatRing& inner);
// The outlines cross or one holds every vertex of the other. The segment
// rule gives the same answer for (p, q) and (q, p), so the crossing test of
// the two containment clauses is the one already made.
bool RingsCollide(const FlatRing& a, const FlatRing& b);

}  // namespace game::ring

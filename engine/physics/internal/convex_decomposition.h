#pragma once
// Cuts a region bounded by closed rings (outer outlines and their holes) into
// convex polygons small enough for a physics body's polygon shapes.
//
// Rings. Any mix of simple rings in any orientation, none crossing another: a
// ring inside an odd number of others is a hole, any other ring is solid
// (an island inside a hole is solid again). Traced outlines have this form.
//
// Pieces. The region is triangulated (ear clipping, holes bridged to their
// outer ring), then neighbouring triangles are merged while the piece stays
// convex and within `maxVertices` (Box2D takes at most 8). Pieces run
// counter-clockwise, without collinear corners. Then, for the physics engine,
// which aborts on nearly degenerate polygons: a piece corner closer than
// `minVertexDistance` to another corner, or closer than `minCornerTurn` to the
// line through its neighbours, is dropped (this shaves a sliver off the piece
// and keeps it convex), and a piece left with fewer than 3 corners or less
// than `minArea` is dropped. The pieces cover the region up to those slivers,
// and never overlap.
//
// Bad input: rings with a non-finite point or fewer than 3 distinct points
// are left out with a warning; crossing rings give pieces that may overlap,
// never a crash.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

struct RingRole {
  bool isHole = false;
  // For a hole: the index of the outer ring it is cut into. For an outer
  // ring: its own index.
  int outer = -1;
  // How many rings enclose this one.
  int depth = 0;
};

// The role of every ring, by nesting. Unusable rings (see above) are outer
// rings of depth 0 that enclose nothing.
std::vector<RingRole> ClassifyRings(const std::vector<std::vector<Vec2>>& rings);

struct ConvexDecompositionSettings {
  int maxVertices = 8;
  // Box2D's linear slop: it welds polygon corners that are closer.
  float minVertexDistance = 0.005f;
  // Well above float rounding (which makes Box2D's hull fail on nearly
  // straight corners), far below a pixel.
  float minCornerTurn = 1e-4f;
  float minArea = 0.005f * 0.005f;
};

std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<std::vector<Vec2>>& rings,
                                               const ConvexDecompositionSettings& settings = {});

}  // namespace bloom

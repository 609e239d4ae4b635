#pragma once
// Internal: making convex pieces fit for Box2D's polygon shape.
//
// b2PolygonShape::Set (Box2D 2.4.1, whose assertions Debian's build keeps)
// welds corners closer than half the linear slop, wraps the rest in a convex
// hull by gift wrapping and aborts when fewer than 3 corners are left, when
// the wrap does not close within 8 corners (nearly straight corners can make
// it go round in circles), when an edge has no length or when the area is not
// above FLT_EPSILON. Pieces pass two gates before they are handed over:
// `FitConvexPiece` shaves off corners that are too close or too straight, with
// margins far above float rounding, and `Box2DTakesPolygon` runs Box2D's own
// steps, in Box2D's float arithmetic, on the result.

#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace bloom {

struct PieceTolerances {
  // Corners closer than this to another corner are dropped.
  float weldDistance = 0.005f;
  // Corners closer than this to the line through their neighbours are dropped.
  float straightDistance = 1e-4f;
  float minArea = 0.005f * 0.005f;
  int maxCorners = 8;
};

// The corners of a convex, counter-clockwise piece that are kept: a corner
// too close to another or to the line through its neighbours is dropped, again
// until none is (dropping a corner of a convex piece shaves a sliver off and
// keeps it convex); a corner that turns the wrong way goes as well. Nothing
// when fewer than 3 corners, more than `maxCorners` or less than `minArea`
// remain.
std::optional<std::vector<Vec2>> FitConvexPiece(std::vector<Vec2> piece, const PieceTolerances& tolerances);

// `FitConvexPiece`, and when Box2D would still refuse the result, the piece
// less the one corner whose loss leaves the most area and that Box2D takes.
std::optional<std::vector<Vec2>> FitConvexPieceForBox2D(std::vector<Vec2> piece,
                                                        const PieceTolerances& tolerances);

// Whether Box2D's polygon shape takes these points without failing an
// assertion: its weld, its gift-wrapped hull, its edge and area checks.
bool Box2DTakesPolygon(const std::vector<Vec2>& points);

}  // namespace bloom

#pragma once
// Pointed cutters: the tip is the anchor and the back edge trails behind by
// the segment's length. Neither is used by the game's strokes; they follow
// the same placing scheme as the circle.

#include "game/input/cut_polygon.h"

namespace game {

// Six points: tip, lower back corner (twice), the middle of the back edge,
// upper back corner (twice). Stretched, the back edge moves back as a whole.
class CrystalCutPolygon : public CutPolygon {
 public:
  explicit CrystalCutPolygon(float width);

  float halpftWidth;
  float shiftCenter;

  void ShiftTail(float distance) override;
};

// Five points: the crystal without the middle point of the back edge.
class TriangleCutPolygon : public CutPolygon {
 public:
  explicit TriangleCutPolygon(float width);

  void ShiftTail(float distance) override;
};

}  // namespace game

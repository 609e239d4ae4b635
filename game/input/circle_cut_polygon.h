#pragma once
// The game's cutter: a circle whose rear half trails behind by the segment's
// length, so that it becomes a capsule around the segment.

#include "game/input/cut_polygon.h"

namespace game {

class CircleCutPolygon : public CutPolygon {
 public:
  // 2 * edgeCount points: the front half circle from the top through +x to
  // the bottom (edgeCount points), a copy of the bottom point, and the rear
  // half circle from just past the bottom on up to the top. edgeCount >= 2.
  CircleCutPolygon(float radious, int edgeCount);

  // Points per half circle.
  int edgeCount;

  // Moves the bottom copy and the rear half circle back by distance.
  void ShiftTail(float distance) override;
};

}  // namespace game

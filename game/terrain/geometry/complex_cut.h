#pragma once
// A thick polyline: the band with pointed ends that a freehand cut erases.

#include <memory>

#include "game/terrain/geometry/vector2d.h"

namespace game {

class ComplexCut {
 public:
  // The list is held, not copied; an absent one gives no outline.
  static ComplexCut Create(std::shared_ptr<PointList> points, float size);

  // The band's closed outline as new points: the corners offset to one side,
  // the end cap, the other side backwards, the start cap. One point or fewer
  // gives nothing; no list gives nothing and a logged error.
  PointList GetPointsList(float multiplier = 1) const;

  std::shared_ptr<PointList> pointsList;

 private:
  float size_ = 1;
};

}  // namespace game

#pragma once
// A thick segment: the square-ended band that a straight cut erases.

#include <optional>

#include "game/terrain/geometry/pair2d.h"

namespace game {

class LinearCut {
 public:
  // The segment is held, not copied; an absent one gives no outline.
  static LinearCut Create(std::optional<Pair2D> pair, float size);

  // The band's closed outline as new points: size * multiplier / sqrt(2) to
  // each side of the segment and beyond each end. Empty, with a logged
  // error, when there is no segment.
  PointList GetPointsList(float multiplier = 1) const;

  std::optional<Pair2D> pairCut;

 private:
  float size_ = 1;
};

}  // namespace game

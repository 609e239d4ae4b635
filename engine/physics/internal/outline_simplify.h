#pragma once
// Simplifies traced outlines to within a tolerance without changing how they
// lie to each other: no simplified outline crosses or touches itself or any
// other, and each keeps its nesting.

#include <span>
#include <vector>

#include "engine/physics/internal/outline_contour.h"

namespace bloom::outline {

class OutlineSimplifier {
 public:
  // `outlines`: every outline that stays in the result, for a picture of that
  // size. Their points are what a shortcut must not sweep over. With `near`
  // given, only the points in or near those boxes are kept: each outline to
  // simplify must then lie in them, with every point within twice the
  // tolerance of it.
  void Prepare(std::span<const Contour* const> outlines, int width, int height,
               std::span<const PointBox> near = {});

  // Douglas-Peucker from the outline's first point, with a shortcut taken
  // only when it is within the tolerance of the points it replaces and the
  // area between them holds no other outline point. The tolerance is
  // `tolerance` (in half pixels), or the outline's mean half width if that is
  // smaller, so thin slivers keep their body. A result depends only on the
  // outline itself and the outline points within twice `tolerance` of it. At
  // least 3 points are kept.
  std::vector<HalfPoint> Simplify(int outline, double tolerance) const;

 private:
  struct Entry {
    int outline;
    int index;
  };
  bool ShortcutIsClear(int outline, int first, int last, double tolerance) const;

  std::vector<const Contour*> outlines_;
  HalfPoint origin_;  // of cell (0, 0)
  int columns_ = 0;
  int rows_ = 0;
  std::vector<int> cellBegin_;
  std::vector<char> cellWanted_;  // while preparing
  std::vector<Entry> entries_;
};

}  // namespace bloom::outline

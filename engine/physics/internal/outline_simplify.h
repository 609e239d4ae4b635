#pragma once
// Simplifies traced outlines to within a tolerance without changing how they
// lie to each other: no simplified outline crosses or touches itself or any
// other, and each keeps its nesting.

#include <span>
#include <vector>

#include "engine/physics/internal/outline_contour.h"

namespace bloom::outline {

// What one simplification of an outline decided, span by span, so that the
// next one of the same outline, after a change elsewhere or along a stretch
// of it, can take over the decisions that still hold.
struct SimplifyRecord {
  struct Span {
    int first, last;  // point indices; last may be the point count (the first point again)
    int farthest;     // the point farthest from the shortcut
    bool asked;       // it was within the tolerance, so the neighbours were asked
    bool taken;       // the shortcut was taken
    PointBox box;     // of the span's points
    int end;          // the index in `spans` just past the decisions made inside this span
  };
  double tolerance = -1;    // as used, after the sliver limit; negative for none
  std::vector<Span> spans;  // in the order made: by first point, longer spans first
};

// An earlier simplification of an outline that now has `pointCount` points:
// the outline then had `earlierCount` points, and its first `prefix` and
// last `suffix` are the same points now (the first point always is). Every
// outline point removed or added anywhere since lies in one of `moved`.
struct EarlierSimplification {
  const SimplifyRecord* record = nullptr;
  int earlierCount = 0;
  int prefix = 0;
  int suffix = 0;
  std::span<const PointBox> moved;
};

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
  // least 3 points are kept. With `earlier`, the decisions on spans of
  // unchanged points whose neighbourhood within twice the tolerance holds no
  // moved point are taken over; `record` receives this one's decisions.
  std::vector<HalfPoint> Simplify(int outline, double tolerance,
                                  const EarlierSimplification* earlier = nullptr,
                                  SimplifyRecord* record = nullptr) const;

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

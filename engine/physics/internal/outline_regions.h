#pragma once
// The opaque regions of a mask: runs of opaque pixels per row, joined into
// 4-connected regions. Tells which region an opaque pixel belongs to, so
// that every hole can be given to the outer outline of its region.

#include <span>
#include <vector>

#include "engine/physics/internal/outline_mask.h"

namespace bloom::outline {

// Opaque pixels [begin, end) of one row.
struct Run {
  int begin = 0;
  int end = 0;
};

class RegionMap {
 public:
  void Build(const OpaqueMask& mask);

  // Runs of row y, left to right.
  std::span<const Run> RowRuns(int y) const;
  // The region of an opaque pixel; two pixels share a region exactly when a
  // path of side-sharing opaque pixels joins them.
  int RegionOf(int x, int y) const;

 private:
  int Find(int run);

  std::vector<int> rowBegin_;
  std::vector<Run> runs_;
  std::vector<int> region_;
};

}  // namespace bloom::outline

/*
 * Build cuts each row into runs, then joins overlapping runs of adjacent rows in a union-find kept
 * in region_, indexed by run. RowRuns and RegionOf only look up what Build stored, so it must run
 * first and again after the mask changes.
 */
#include "engine/physics/internal/outline_regions.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

namespace bloom::outline {

void RegionMap::Build(const OpaqueMask& mask) {
  const int width = mask.width(), height = mask.height(), words = mask.wordsPerRow();
  // Bits past the last pixel of a row are clear, so a run open at the end of
  // a row keeps the row's width as its end.
  rowBegin_.assign(static_cast<std::size_t>(height) + 1, 0);
  runs_.clear();
  for (int y = 0; y < height; ++y) {
    rowBegin_[y] = static_cast<int>(runs_.size());
    // A set bit of `edges` marks a pixel that differs from the one before it.
    const std::uint64_t* row = mask.Row(y);
    std::uint64_t before = 0;
    for (int word = 0; word < words; ++word) {
      const std::uint64_t bits = row[word];
      // Bits 0110 give edges 1010: a run begins at pixel 1 and ends at 3. `before` carries the
      // last pixel of the previous word, so a run crossing words is not split.
      for (std::uint64_t edges = bits ^ ((bits << 1) | before); edges != 0; edges &= edges - 1) {
        const int bit = std::countr_zero(edges), x = word * 64 + bit;
        if ((bits >> bit) & 1u) {
          runs_.push_back({x, width});
        } else {
          runs_.back().end = x;
        }
      }
      before = bits >> 63;
    }
  }
  rowBegin_[height] = static_cast<int>(runs_.size());

  region_.resize(runs_.size());
  for (std::size_t i = 0; i < region_.size(); ++i) region_[i] = static_cast<int>(i);
  for (int y = 1; y < height; ++y) {
    int below = rowBegin_[y - 1], here = rowBegin_[y];
    while (below < rowBegin_[y] && here < rowBegin_[y + 1]) {
      const Run& a = runs_[below];
      const Run& b = runs_[here];
      // Ends are exclusive, so [0, 3) and [3, 5) touch only at a corner and stay apart.
      if (a.begin < b.end && b.begin < a.end) {
        const int ra = Find(below), rb = Find(here);
        // The smaller index becomes the root, so parents never point to a later run.
        if (ra != rb) region_[std::max(ra, rb)] = std::min(ra, rb);
      }
      // The run that ends first cannot meet later runs of the other row.
      if (a.end < b.end) {
        ++below;
      } else {
        ++here;
      }
    }
  }
  // Flattened so that the const RegionOf can read the root directly.
  for (std::size_t i = 0; i < region_.size(); ++i) region_[i] = Find(static_cast<int>(i));
}

std::span<const Run> RegionMap::RowRuns(int y) const {
  return {runs_.data() + rowBegin_[y], runs_.data() + rowBegin_[y + 1]};
}

int RegionMap::RegionOf(int x, int y) const {
  const auto begin = runs_.begin() + rowBegin_[y], end = runs_.begin() + rowBegin_[y + 1];
  const auto after =
      std::upper_bound(begin, end, x, [](int value, const Run& run) { return value < run.begin; });
  assert(after != begin && x < (after - 1)->end && "RegionOf needs an opaque pixel");
  return region_[after - 1 - runs_.begin()];
}

int RegionMap::Find(int run) {
  while (region_[run] != run) {
    region_[run] = region_[region_[run]];
    run = region_[run];
  }
  return run;
}

}  // namespace bloom::outline

/*
 * Collects the edges of many triangles so that their union can be filled as row spans. Add turns
 * each triangle counter-clockwise, and AddEdge sums signed weights per vertex pair in a hash
 * table, so an edge shared by neighbours cancels to 0. EdgesByFirstRow then lists the remaining
 * edges from the bottom row up.
 */
#include "engine/render/raster_coverage.h"

#include <bit>

namespace bloom::raster {

namespace {

// Direction is dropped: (7, 3) and (3, 7) give one key, so both neighbours find the same entry.
std::uint64_t EdgeKey(int a, int b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
  return (std::uint64_t{lo} << 32) | hi;
}

std::size_t Hash(std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32); }

}  // namespace

// A power of two, so masking can replace modulo; three edges per triangle fill at most half of it.
CoverageUnion::CoverageUnion(std::size_t triangles) : slots_(std::bit_ceil(triangles * 6 + 8), -1) {
  edges_.reserve(triangles * 3);
}

void CoverageUnion::Add(int i0, int i1, int i2, FixedPoint p0, FixedPoint p1, FixedPoint p2) {
  const std::int64_t side = Cross(p0, p1, p2);
  if (side == 0) return;
  if (side < 0) {
    std::swap(i1, i2);
    std::swap(p1, p2);
  }
  AddEdge(i0, i1, p0, p1);
  AddEdge(i1, i2, p1, p2);
  AddEdge(i2, i0, p2, p0);
}

void CoverageUnion::AddEdge(int from, int to, FixedPoint a, FixedPoint b) {
  if (a.y == b.y) return;  // horizontal edges bound no row's span
  // Counter-clockwise, a triangle's left side runs downwards.
  const int weight = a.y > b.y ? 1 : -1;
  const std::uint64_t key = EdgeKey(from, to);
  // Staying under half full guarantees the probe below meets an empty slot and ends.
  if (edges_.size() * 2 >= slots_.size()) {
    // More triangles than announced: grow the table and re-enter every edge.
    std::vector<int> grown(slots_.size() * 2, -1);
    slots_.swap(grown);
    for (std::size_t e = 0; e < edges_.size(); ++e) {
      std::size_t slot = Hash(edges_[e].key) & (slots_.size() - 1);
      while (slots_[slot] >= 0) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = static_cast<int>(e);
    }
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] < 0) {
      slots_[slot] = static_cast<int>(edges_.size());
      edges_.push_back(a.y < b.y ? Edge{a, b, key, weight} : Edge{b, a, key, weight});
      return;
    }
    Edge& existing = edges_[slots_[slot]];
    if (existing.key == key) {
      existing.weight += weight;
      return;
    }
  }
}

// The result points into edges_, so a later Add can invalidate it.
std::vector<CoverageUnion::Pending> CoverageUnion::EdgesByFirstRow(int height) const {
  std::vector<Pending> pending;
  for (const Edge& e : edges_) {
    if (e.weight == 0) continue;
    // A row counts when its centre lies above lo.y and not above hi.y: 128 to 640 gives rows 1 and
    // 2.
    const std::int64_t first = std::max<std::int64_t>(FloorDiv(e.lo.y - kHalfPixel, kSubpixels) + 1, 0);
    const std::int64_t last = std::min<std::int64_t>(FloorDiv(e.hi.y - kHalfPixel, kSubpixels), height - 1);
    if (first <= last) pending.push_back({first, last, &e});
  }
  std::sort(pending.begin(), pending.end(),
            [](const Pending& a, const Pending& b) { return a.firstRow < b.firstRow; });
  return pending;
}

}  // namespace bloom::raster

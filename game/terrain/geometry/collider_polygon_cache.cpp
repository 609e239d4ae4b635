#include "game/terrain/geometry/collider_polygon_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/transform.h"
#include "engine/physics/polygon_collider2d.h"
#include "game/terrain/geometry/ring_queries.h"
#include "game/terrain/geometry/same_points.h"

namespace game {
namespace {

using Box = ring::FlatRing::Box;

// The bounds of the ring's points; none for an empty ring.
Box BoundsOf(const ring::FlatRing& ring) {
  return ring.pointCount() > 0 ? ring.box : Box{1e300, 1e300, -1e300, -1e300};
}

void Extend(Box& box, const Vector2D& p) {
  box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x), std::max(box.maxY, p.y)};
}

// A point strictly outside the outline's bounds is outside the outline.
bool SomePointOutside(const ring::FlatRing& ring, const Box& b) {
  for (std::size_t k = 1; k <= ring.pointCount(); ++k)
    if (ring.x[k] < b.minX || ring.x[k] > b.maxX || ring.y[k] < b.minY || ring.y[k] > b.maxY) return true;
  return false;
}

// Old paths looked at for each new one before looking among all of them.
constexpr std::size_t kLookAhead = 4;
// Paths ahead of the one compared whose points are fetched.
constexpr std::size_t kFetchAhead = 8;

// Holes whose bounds lie further apart than this are not tested for crossing.
constexpr double kBoundsMargin = 1e-6;

bool BoundsMeet(const Box& a, const Box& b) {
  return a.minX <= b.maxX + kBoundsMargin && b.minX <= a.maxX + kBoundsMargin &&
         a.minY <= b.maxY + kBoundsMargin && b.minY <= a.maxY + kBoundsMargin;
}

bool Apart(const Box& p, const Box& q, double gap) {
  return q.minX - p.maxX > gap || p.minX - q.maxX > gap || q.minY - p.maxY > gap || p.minY - q.maxY > gap;
}

std::shared_ptr<PointList> PointsOf(const std::vector<bloom::Vec2>& path, bloom::Vec2 offset) {
  auto points = std::make_shared<PointList>();
  points->reserve(path.size());
  for (bloom::Vec2 p : path)
    points->push_back(MakePoint(static_cast<double>(p.x) + offset.x, static_cast<double>(p.y) + offset.y));
  return points;
}

}  // namespace

// A polygon's local box, and whether a box far from a probe decides its
// tests (the polygon has points, all finite).
struct ColliderPolygonCache::Footprint {
  Box box;
  bool boxDecides;
};

struct ColliderPolygonCache::Moved {
  bloom::Mat4 matrix;
  ring::FlatRing ring;
};

struct ColliderPolygonCache::Entry {
  Entry(std::vector<bloom::Vec2> p, bloom::Vec2 o)
      : path(std::move(p)), offset(o), ring(path, offset), bounds(BoundsOf(ring)) {}

  // The points, made when a polygon list first needs them.
  const std::shared_ptr<PointList>& Points() {
    if (!points) points = PointsOf(path, offset);
    return points;
  }

  std::vector<bloom::Vec2> path;
  bloom::Vec2 offset;
  std::shared_ptr<PointList> points;
  ring::FlatRing ring;
  Box bounds;
  bool held = false;         // a hole of the first path
  std::size_t previous = 0;  // its index in the last list, while rebuilding
  std::optional<Moved> moved;
};

ColliderPolygonCache::ColliderPolygonCache() = default;
ColliderPolygonCache::~ColliderPolygonCache() = default;

const PolygonList& ColliderPolygonCache::Local(const bloom::PolygonCollider2D& collider) {
  Refresh(collider);
  if (listStale_) MakeList();
  return polygons_;
}

std::size_t ColliderPolygonCache::PolygonCount(const bloom::PolygonCollider2D& collider) {
  Refresh(collider);
  return polygonEntries_.size();
}

// Whether a path is a hole of the first path depends only on the first
// path's outline, the path itself and the holes before it that it meets.
// An outline that changed along one stretch answers every point-in-outline
// and crossing test as before for a path whose box is clear of that
// stretch's box (the quadrant counts of the stretch telescope to those of
// its two ends, which stayed); so the answer is kept for an unchanged path
// clear of every stretch and path that changed.
void ColliderPolygonCache::Refresh(const bloom::PolygonCollider2D& collider) {
  const auto& paths = collider.paths();
  const bloom::Vec2 offset = collider.offset();
  // The last entries move aside into a list whose room is kept between
  // calls: after a pass's many frees the allocator is slow to give large
  // blocks. Entries not taken over are freed on the way out.
  retired_.swap(entries_);
  std::vector<std::unique_ptr<Entry>>& old = retired_;
  struct FreeLeftOnExit {
    std::vector<std::unique_ptr<Entry>>& list;
    ~FreeLeftOnExit() { list.clear(); }
  } freeLeft{old};
  const bool shifted = offset != offset_;
  if (shifted) old.clear();
  offset_ = offset;

  // A re-trace replaces, adds or removes a few paths and keeps the others in
  // their order: each path is looked for among the next few old ones, and
  // only paths not found there among all the old ones left.
  entries_.clear();
  entries_.resize(paths.size());
  std::vector<std::size_t> unmatched;
  std::size_t next = 0;
  bool same = !shifted && paths.size() == old.size();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The points of both lists lie scattered in memory that a pass has
    // usually pushed out of the caches: they are fetched a few paths ahead.
    if (i + kFetchAhead < paths.size()) __builtin_prefetch(paths[i + kFetchAhead].data());
    if (next + 2 * kFetchAhead < old.size()) __builtin_prefetch(old[next + 2 * kFetchAhead].get());
    if (next + kFetchAhead < old.size() && old[next + kFetchAhead])
      __builtin_prefetch(old[next + kFetchAhead]->path.data());
    const std::size_t end = std::min(old.size(), next + kLookAhead);
    for (std::size_t k = next; k < end; ++k) {
      if (old[k] && SamePoints(old[k]->path, paths[i])) {
        entries_[i] = std::move(old[k]);
        entries_[i]->previous = k;
        next = k + 1;
        break;
      }
    }
    if (!entries_[i]) unmatched.push_back(i);
    same = same && entries_[i] && entries_[i]->previous == i;
  }
  if (same) return;

  if (!unmatched.empty()) {
    auto keyOf = [](const std::vector<bloom::Vec2>& path) {
      std::uint32_t x = 0, y = 0;
      std::memcpy(&x, &path[0].x, sizeof x);
      std::memcpy(&y, &path[0].y, sizeof y);
      return (std::uint64_t{x} << 32 | y) ^ (static_cast<std::uint64_t>(path.size()) * 0x9E3779B97F4A7C15ull);
    };
    std::unordered_multimap<std::uint64_t, std::size_t> byStart;
    for (std::size_t k = 0; k < old.size(); ++k)
      if (old[k] && !old[k]->path.empty()) byStart.insert({keyOf(old[k]->path), k});
    for (const std::size_t i : unmatched) {
      if (paths[i].empty()) continue;
      const auto [first, last] = byStart.equal_range(keyOf(paths[i]));
      for (auto it = first; !entries_[i] && it != last; ++it) {
        if (old[it->second] && SamePoints(old[it->second]->path, paths[i])) {
          entries_[i] = std::move(old[it->second]);
          entries_[i]->previous = it->second;
        }
      }
    }
  }
  madePaths_ = 0;
  for (const std::size_t i : unmatched) {
    if (entries_[i]) continue;
    entries_[i] = std::make_unique<Entry>(paths[i], offset);
    entries_[i]->previous = old.size();
    ++madePaths_;
  }
  // Kept paths in another order meet other holes first.
  std::vector<Box> changed;
  bool testAll = false;
  std::size_t lastPrevious = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::size_t previous = entries_[i]->previous;
    if (previous == old.size()) continue;
    testAll = testAll || (i > 0 && previous < lastPrevious) || (i == 0) != (previous == 0);
    lastPrevious = previous;
  }
  polygonEntries_.clear();
  footprints_.clear();
  listStale_ = true;
  if (entries_.empty()) return;

  const Entry& outline = *entries_[0];
  if (outline.previous != 0) {
    // A new first path: compare it with the old one, stretch by stretch.
    if (old.empty() || !old[0]) {
      testAll = true;
    } else {
      const Entry& before = *old[0];
      const std::size_t n = before.path.size(), m = outline.path.size();
      std::size_t prefix = 0, suffix = 0;
      while (prefix < std::min(n, m) && before.path[prefix] == outline.path[prefix]) ++prefix;
      while (suffix < std::min(n, m) - prefix && before.path[n - 1 - suffix] == outline.path[m - 1 - suffix])
        ++suffix;
      if (prefix + suffix == 0 || n < 3 || m < 3) {
        testAll = true;
      } else {
        // The changed edges: from the last point before the stretch to the
        // first point after it, on both outlines.
        Box stretch{1e300, 1e300, -1e300, -1e300};
        for (const ring::FlatRing* points : {&before.ring, &outline.ring}) {
          const std::size_t size = points->pointCount();
          for (std::size_t k = prefix + size - 1; k <= 2 * size - suffix; ++k)
            Extend(stretch, Vector2D(points->x[k % size + 1], points->y[k % size + 1]));
        }
        changed.push_back(stretch);
      }
    }
  }
  for (const auto& gone : old)
    if (gone && gone.get() != old[0].get()) changed.push_back(gone->bounds);
  for (std::size_t i = 1; i < entries_.size(); ++i)
    if (entries_[i]->previous == old.size()) changed.push_back(entries_[i]->bounds);

  // Boxes this far apart decide the crossing tests as well as the hole tests.
  double largest = 0;
  bool finite = true;
  for (const auto& entry : entries_) {
    largest = std::max(largest, entry->ring.maxAbs());
    finite = finite && entry->ring.finite();
  }
  for (const auto& gone : old) {
    if (!gone) continue;
    largest = std::max(largest, gone->ring.maxAbs());
    finite = finite && gone->ring.finite();
  }
  const double gap = std::max(ring::SeparationMargin(largest), kBoundsMargin) * 2;
  testAll = testAll || !finite || !(gap < 1e300);

  testedPaths_ = 0;
  std::vector<std::size_t> holes;
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    Entry& entry = *entries_[i];
    const bool kept = entry.previous != old.size() && !testAll &&
                      std::all_of(changed.begin(), changed.end(),
                                  [&](const Box& box) { return Apart(entry.bounds, box, gap); });
    if (!kept) {
      ++testedPaths_;
      bool held = !SomePointOutside(entry.ring, outline.bounds);
      for (std::size_t h = 0; held && h < holes.size(); ++h) {
        const Entry& hole = *entries_[holes[h]];
        held = !(BoundsMeet(entry.bounds, hole.bounds) && ring::RingsIntersect(entry.ring, hole.ring));
      }
      held = held && ring::RingInRing(outline.ring, entry.ring);
      // Later paths that meet this one see it as a hole or not, as before or not.
      if (held != entry.held || entry.previous == old.size()) changed.push_back(entry.bounds);
      entry.held = held;
    }
    if (entry.held) holes.push_back(i);
  }

  polygonEntries_.push_back(0);
  for (std::size_t i = 1; i < entries_.size(); ++i)
    if (!entries_[i]->held) polygonEntries_.push_back(i);
  // Side by side, so that an overlap test reads them without visiting every entry.
  for (const std::size_t i : polygonEntries_) {
    const Entry& entry = *entries_[i];
    footprints_.push_back({entry.bounds, entry.ring.pointCount() > 0 && entry.ring.finite()});
  }
}

void ColliderPolygonCache::MakeList() {
  polygons_.clear();
  listStale_ = false;
  if (entries_.empty()) return;
  Polygon2D first(entries_[0]->Points());
  polygons_.push_back(first);
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i]->held) {
      first.AddHole(Polygon2D(entries_[i]->Points()));
    } else {
      polygons_.emplace_back(entries_[i]->Points());
    }
  }
}

struct ColliderPolygonCache::Probe::Rings {
  ring::FlatRing outline;
  std::vector<ring::FlatRing> holes;
};

ColliderPolygonCache::Probe::Probe(const Polygon2D& polygon, const bloom::Transform& transform)
    : matrix_(transform.localToWorldMatrix()),
      rings_(std::make_unique<Rings>(Rings{ring::FlatRing(polygon.points()), {}})) {
  for (const Polygon2D& hole : polygon.holes()) rings_->holes.emplace_back(hole.points());
  const float* m = matrix_.m;
  boxesDecide_ = rings_->outline.pointCount() > 0 && rings_->outline.finite() && std::isfinite(m[8]) &&
                 std::isfinite(m[9]);
}

ColliderPolygonCache::Probe::~Probe() = default;

const ColliderPolygonCache::Moved& ColliderPolygonCache::MovedOutline(std::size_t i,
                                                                      const bloom::Mat4& matrix) {
  Entry& entry = *entries_[polygonEntries_[i]];
  if (!entry.moved || std::memcmp(entry.moved->matrix.m, matrix.m, sizeof matrix.m) != 0) {
    PointList world = MakePoints(entry.ring.pointCount());
    for (std::size_t k = 0; k < world.size(); ++k) {
      const bloom::Vec2 local(static_cast<float>(entry.ring.x[k + 1]),
                              static_cast<float>(entry.ring.y[k + 1]));
      const bloom::Vec3 q = matrix.MultiplyPoint(bloom::Vec3(local, 0));
      world[k]->Set(q.x, q.y);
    }
    entry.moved.emplace(Moved{matrix, ring::FlatRing(world)});
  }
  return *entry.moved;
}

// Polygon i moved to world space lies inside its local box moved exactly,
// widened by far more than the rounding of moving its points in 32 bits.
// Boxes further apart than the segment rule can reach mean no crossing, and
// no vertex of one inside the other: the answers are false without moving.
bool ColliderPolygonCache::FarFrom(const Probe& probe, std::size_t i) const {
  const Footprint& footprint = footprints_[i];
  if (!probe.boxesDecide_ || !footprint.boxDecides) return false;
  const ring::FlatRing& outline = probe.rings_->outline;
  const float* m = probe.matrix_.m;
  const Box& local = footprint.box;
  Box moved{1e300, 1e300, -1e300, -1e300};
  for (const double x : {local.minX, local.maxX}) {
    for (const double y : {local.minY, local.maxY}) {
      Extend(moved, Vector2D(double{m[0]} * x + double{m[4]} * y + double{m[12]},
                             double{m[1]} * x + double{m[5]} * y + double{m[13]}));
    }
  }
  const double ax = std::max(std::fabs(local.minX), std::fabs(local.maxX));
  const double ay = std::max(std::fabs(local.minY), std::fabs(local.maxY));
  const double reach = std::max(std::fabs(m[0]) * ax + std::fabs(m[4]) * ay + std::fabs(m[12]),
                                std::fabs(m[1]) * ax + std::fabs(m[5]) * ay + std::fabs(m[13]));
  if (!(reach < 1e30)) return false;
  const double pad = 1e-5 * reach;
  moved = {moved.minX - pad, moved.minY - pad, moved.maxX + pad, moved.maxY + pad};
  const double largest = std::max({outline.maxAbs(), std::fabs(moved.minX), std::fabs(moved.maxX),
                                   std::fabs(moved.minY), std::fabs(moved.maxY)});
  const double gap = ring::SeparationMargin(largest);
  return gap < 1e300 && Apart(outline.box, moved, gap);
}

bool ColliderPolygonCache::CollidesInWorld(const Probe& probe, std::size_t i) {
  if (FarFrom(probe, i)) return false;
  return ring::RingsCollide(probe.rings_->outline, MovedOutline(i, probe.matrix_).ring);
}

bool ColliderPolygonCache::HoldsInWorld(const Probe& probe, std::size_t i) {
  if (FarFrom(probe, i)) return false;
  const ring::FlatRing& inner = MovedOutline(i, probe.matrix_).ring;
  for (const ring::FlatRing& hole : probe.rings_->holes)
    if (ring::RingsIntersect(inner, hole)) return false;
  return ring::RingInRing(probe.rings_->outline, inner);
}

}  // namespace game

#include "game/terrain/geometry/collider_polygon_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/transform.h"
#include "engine/physics/polygon_collider2d.h"
#include "game/terrain/geometry/ring_queries.h"

namespace game {
namespace {

using Box = ring::FlatRing::Box;

Box BoundsOf(const PointList& points) {
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const Vector2DRef& p : points) {
    b.minX = std::min(b.minX, p->x);
    b.minY = std::min(b.minY, p->y);
    b.maxX = std::max(b.maxX, p->x);
    b.maxY = std::max(b.maxY, p->y);
  }
  return b;
}

void Extend(Box& box, const Vector2D& p) {
  box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x), std::max(box.maxY, p.y)};
}

// A point strictly outside the outline's bounds is outside the outline.
bool SomePointOutside(const PointList& points, const Box& b) {
  for (const Vector2DRef& p : points)
    if (p->x < b.minX || p->x > b.maxX || p->y < b.minY || p->y > b.maxY) return true;
  return false;
}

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

struct ColliderPolygonCache::Moved {
  bloom::Mat4 matrix;
  ring::FlatRing ring;
};

struct ColliderPolygonCache::Entry {
  Entry(std::vector<bloom::Vec2> p, bloom::Vec2 offset)
      : path(std::move(p)), points(PointsOf(path, offset)), ring(*points), bounds(BoundsOf(*points)) {}

  std::vector<bloom::Vec2> path;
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
  const auto& paths = collider.paths();
  bool same = collider.offset() == offset_ && paths.size() == entries_.size();
  for (std::size_t i = 0; same && i < paths.size(); ++i) same = paths[i] == entries_[i]->path;
  if (!same) Rebuild(collider);
  return polygons_;
}

// Whether a path is a hole of the first path depends only on the first
// path's outline, the path itself and the holes before it that it meets.
// An outline that changed along one stretch answers every point-in-outline
// and crossing test as before for a path whose box is clear of that
// stretch's box (the quadrant counts of the stretch telescope to those of
// its two ends, which stayed); so the answer is kept for an unchanged path
// clear of every stretch and path that changed.
void ColliderPolygonCache::Rebuild(const bloom::PolygonCollider2D& collider) {
  const auto& paths = collider.paths();
  const bloom::Vec2 offset = collider.offset();
  std::vector<std::unique_ptr<Entry>> old = std::move(entries_);
  if (offset != offset_) old.clear();
  offset_ = offset;

  // Paths mostly come in the old order: the old path after the last one
  // kept is tried first, the others by their size and first point.
  auto keyOf = [](const std::vector<bloom::Vec2>& path) {
    std::uint64_t x, y;
    std::memcpy(&x, &path[0].x, sizeof(float));
    std::memcpy(&y, &path[0].y, sizeof(float));
    return (x << 32 | y) ^ (static_cast<std::uint64_t>(path.size()) * 0x9E3779B97F4A7C15ull);
  };
  std::unordered_multimap<std::uint64_t, std::size_t> byStart;
  auto take = [&](std::size_t i, const std::vector<bloom::Vec2>& path) -> std::unique_ptr<Entry> {
    if (i >= old.size() || !old[i] || old[i]->path != path) return nullptr;
    std::unique_ptr<Entry> entry = std::move(old[i]);
    entry->previous = i;
    return entry;
  };
  std::vector<Box> changed;
  bool testAll = false;
  std::size_t lastPrevious = 0;
  madePaths_ = 0;
  entries_.clear();
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto& path = paths[i];
    std::unique_ptr<Entry> entry;
    if (!path.empty()) {
      entry = take(i == 0 ? 0 : lastPrevious + 1, path);
      if (!entry && byStart.empty()) {
        for (std::size_t k = 0; k < old.size(); ++k)
          if (old[k] && !old[k]->path.empty()) byStart.insert({keyOf(old[k]->path), k});
      }
      const auto [first, last] = byStart.equal_range(keyOf(path));
      for (auto it = first; !entry && it != last; ++it) entry = take(it->second, path);
    }
    if (entry) {
      // Kept paths in another order meet other holes first.
      testAll = testAll || (i > 0 && entry->previous < lastPrevious) || (i == 0) != (entry->previous == 0);
      lastPrevious = entry->previous;
    } else {
      entry = std::make_unique<Entry>(path, offset);
      entry->previous = old.size();
      ++madePaths_;
    }
    entries_.push_back(std::move(entry));
  }
  polygons_.clear();
  polygonEntries_.clear();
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
        for (const auto* points : {before.points.get(), outline.points.get()}) {
          const std::size_t size = points->size();
          for (std::size_t k = prefix + size - 1; k <= 2 * size - suffix; ++k)
            Extend(stretch, *(*points)[k % size]);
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
      bool held = !SomePointOutside(*entry.points, outline.bounds);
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

  Polygon2D first(outline.points);
  polygons_.push_back(first);
  polygonEntries_.push_back(0);
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i]->held) {
      first.AddHole(Polygon2D(entries_[i]->points));
    } else {
      polygons_.emplace_back(entries_[i]->points);
      polygonEntries_.push_back(i);
    }
  }
}

const ColliderPolygonCache::Moved& ColliderPolygonCache::MovedOutline(std::size_t i,
                                                                      const bloom::Transform& transform) {
  Entry& entry = *entries_[polygonEntries_[i]];
  const bloom::Mat4 matrix = transform.localToWorldMatrix();
  if (!entry.moved || std::memcmp(entry.moved->matrix.m, matrix.m, sizeof matrix.m) != 0) {
    const Polygon2D world = Polygon2D(entry.points).ToWorldSpace(transform);
    entry.moved.emplace(Moved{matrix, ring::FlatRing(world.points())});
  }
  return *entry.moved;
}

bool ColliderPolygonCache::CollidesInWorld(const Polygon2D& polygon, std::size_t i,
                                           const bloom::Transform& transform) {
  return ring::RingsCollide(ring::FlatRing(polygon.points()), MovedOutline(i, transform).ring);
}

bool ColliderPolygonCache::HoldsInWorld(const Polygon2D& polygon, std::size_t i,
                                        const bloom::Transform& transform) {
  const ring::FlatRing& inner = MovedOutline(i, transform).ring;
  for (const Polygon2D& hole : polygon.holes())
    if (ring::RingsIntersect(inner, ring::FlatRing(hole.points()))) return false;
  return ring::RingInRing(ring::FlatRing(polygon.points()), inner);
}

}  // namespace game

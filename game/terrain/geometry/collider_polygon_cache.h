#pragma once
// The polygons of a polygon collider, kept between calls. A destructible
// asks for them at every cut, and a re-trace changes few of its paths: paths
// equal to ones seen last time keep their points, their flat outlines and,
// where nothing that changed lies near them, whether they are a hole of the
// first path. The answers are exactly those of
// Polygon2DList::CreateFromPolygonColliderToLocalSpace.
//
// The polygons share their point lists with the cache: callers read them
// and must not move their points in place.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "game/terrain/geometry/polygon2d.h"

namespace bloom {
class PolygonCollider2D;
class Transform;
}  // namespace bloom

namespace game {

class ColliderPolygonCache {
 public:
  ColliderPolygonCache();
  ~ColliderPolygonCache();
  ColliderPolygonCache(const ColliderPolygonCache&) = delete;
  ColliderPolygonCache& operator=(const ColliderPolygonCache&) = delete;

  // Polygon2DList::CreateFromPolygonColliderToLocalSpace(&collider).
  const PolygonList& Local(const bloom::PolygonCollider2D& collider);

  // For polygon i of the last Local list moved to world space by
  // `transform` (its outline only): Math2D::PolyCollidePoly(polygon, moved)
  // and polygon.PolyInPoly(moved). The moved outline is kept while the
  // transform stays.
  bool CollidesInWorld(const Polygon2D& polygon, std::size_t i, const bloom::Transform& transform);
  bool HoldsInWorld(const Polygon2D& polygon, std::size_t i, const bloom::Transform& transform);

  // Paths whose polygon was made afresh, and paths whose hole test was made
  // again, by the last Local call that found a change.
  std::size_t madePaths() const { return madePaths_; }
  std::size_t testedPaths() const { return testedPaths_; }

 private:
  struct Entry;
  struct Moved;
  const Moved& MovedOutline(std::size_t i, const bloom::Transform& transform);
  void Rebuild(const bloom::PolygonCollider2D& collider);

  std::vector<std::unique_ptr<Entry>> entries_;  // one per path, in path order
  bloom::Vec2 offset_;
  PolygonList polygons_;
  // Entries of polygons_ in order: the first path, then the standalone ones.
  std::vector<std::size_t> polygonEntries_;
  std::size_t madePaths_ = 0;
  std::size_t testedPaths_ = 0;
};

}  // namespace game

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
  // The size of that list, without making the list.
  std::size_t PolygonCount(const bloom::PolygonCollider2D& collider);

  // A world-space polygon tested against the kept polygons moved to world
  // space by `transform`, prepared once for all of them.
  class Probe {
   public:
    Probe(const Polygon2D& polygon, const bloom::Transform& transform);
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

   private:
    friend class ColliderPolygonCache;
    struct Rings;
    bloom::Mat4 matrix_;
    std::unique_ptr<Rings> rings_;
    bool boxesDecide_ = false;  // its outline and the move are finite
  };

  // For polygon i of the list last brought up to date (by Local or
  // PolygonCount) moved to world space by the probe's transform (its outline
  // only): Math2D::PolyCollidePoly(polygon, moved) and
  // polygon.PolyInPoly(moved). The moved outline is made only when its box
  // comes near the polygon, and kept while the transform stays.
  bool CollidesInWorld(const Probe& probe, std::size_t i);
  bool HoldsInWorld(const Probe& probe, std::size_t i);

  // Paths whose polygon was made afresh, and paths whose hole test was made
  // again, by the last call that found a change.
  std::size_t madePaths() const { return madePaths_; }
  std::size_t testedPaths() const { return testedPaths_; }

 private:
  struct Entry;
  struct Moved;
  const Moved& MovedOutline(std::size_t i, const bloom::Mat4& matrix);
  bool FarFrom(const Probe& probe, std::size_t i) const;
  // Brings the entries and polygonEntries_ up to the collider's paths.
  void Refresh(const bloom::PolygonCollider2D& collider);
  void MakeList();

  std::vector<std::unique_ptr<Entry>> entries_;  // one per path, in path order
  std::vector<std::unique_ptr<Entry>> retired_;  // the last ones, while refreshing
  bloom::Vec2 offset_;
  PolygonList polygons_;  // made from the entries when asked for
  bool listStale_ = false;
  // Entries of polygons_ in order: the first path, then the standalone ones.
  std::vector<std::size_t> polygonEntries_;
  // Their local boxes side by side, for the overlap tests.
  struct Footprint;
  std::vector<Footprint> footprints_;
  std::size_t madePaths_ = 0;
  std::size_t testedPaths_ = 0;
};

}  // namespace game

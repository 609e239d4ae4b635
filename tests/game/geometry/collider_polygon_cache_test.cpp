// The kept polygons of a polygon collider against the polygons made afresh:
// over a run of traced cuts, and over hand-made path lists where a change
// turns a path that did not change into a hole or out of one.

#include "game/terrain/geometry/collider_polygon_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/outline_tracer.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/polygon_collider2d.h"
#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon2d_colliders.h"

namespace game {
namespace {

using bloom::Vec2;
using Paths = std::vector<std::vector<Vec2>>;

void ExpectSamePoints(const Polygon2D& a, const Polygon2D& b, const std::string& where) {
  ASSERT_EQ(a.points().size(), b.points().size()) << where;
  for (std::size_t i = 0; i < a.points().size(); ++i) {
    ASSERT_EQ(a.points()[i]->x, b.points()[i]->x) << where << " point " << i;
    ASSERT_EQ(a.points()[i]->y, b.points()[i]->y) << where << " point " << i;
  }
}

void ExpectSameList(const PolygonList& kept, const PolygonList& fresh, const std::string& where) {
  ASSERT_EQ(kept.size(), fresh.size()) << where;
  for (std::size_t p = 0; p < kept.size(); ++p) {
    ExpectSamePoints(kept[p], fresh[p], where + " polygon " + std::to_string(p));
    ASSERT_EQ(kept[p].holes().size(), fresh[p].holes().size()) << where << " polygon " << p;
    for (std::size_t h = 0; h < kept[p].holes().size(); ++h)
      ExpectSamePoints(kept[p].holes()[h], fresh[p].holes()[h], where + " hole " + std::to_string(h));
  }
}

std::vector<Vec2> Square(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// An RGBA picture, row 0 at the bottom, with discs painted or erased.
struct Picture {
  int width, height;
  std::vector<std::uint8_t> rgba;
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  void Set(int x, int y, std::uint8_t alpha) {
    rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = alpha;
  }
  bloom::PixelRect Disc(float cx, float cy, float r, std::uint8_t alpha) {
    const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(width, static_cast<int>(cx + r) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(height, static_cast<int>(cy + r) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r) Set(x, y, alpha);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  bloom::RgbaView view() const { return {rgba.data(), width, height, width * 4}; }
};

class ColliderPolygonCacheTest : public ::testing::Test {
 protected:
  ColliderPolygonCacheTest() {
    engine_.AddModule<bloom::PhysicsModule>();
    object_ = engine_.activeScene().CreateObject("Ground");
    collider_ = object_->AddComponent<bloom::PolygonCollider2D>();
  }
  void SetPaths(const Paths& paths) {
    collider_->SetPathCount(static_cast<int>(paths.size()));
    for (std::size_t i = 0; i < paths.size(); ++i) collider_->SetPath(static_cast<int>(i), paths[i]);
  }
  PolygonList Fresh() const { return Polygon2DList::CreateFromPolygonColliderToLocalSpace(collider_); }

  bloom::Engine engine_;
  bloom::GameObject* object_ = nullptr;
  bloom::PolygonCollider2D* collider_ = nullptr;
  ColliderPolygonCache cache_;
};

// Cuts into traced ground with holes and islands: every list equals the
// fresh one, and most hole tests are kept.
TEST_F(ColliderPolygonCacheTest, KeptPolygonsEqualFreshOnesAcrossTracedCuts) {
  Picture picture(256, 256);
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 256; ++x) picture.Set(x, y, 255);
  std::mt19937 random(23);
  std::uniform_real_distribution<float> along(0, 256), depth(0, 200), radius(2, 12);
  for (int i = 0; i < 25; ++i) picture.Disc(along(random), depth(random), radius(random), 0);
  bloom::OutlineTracer tracer;
  SetPaths(tracer.Trace(picture.view(), {.pixelsPerUnit = 50, .pivot = {128, 128}}));
  object_->transform().SetPosition({3, -1, 0});
  object_->transform().SetRotation(bloom::Quat::FromEulerZDegrees(20));

  std::size_t tested = 0, paths = 0;
  for (int cut = 0; cut < 120; ++cut) {
    // Mostly erasing, now and then an island painted back into a hole.
    const bool paint = cut % 9 == 8;
    const bloom::PixelRect changed =
        picture.Disc(along(random), depth(random), radius(random), paint ? 255 : 0);
    SetPaths(tracer.Retrace(picture.view(), changed));
    const PolygonList fresh = Fresh();
    const PolygonList& kept = cache_.Local(*collider_);
    ExpectSameList(kept, fresh, "cut " + std::to_string(cut));
    if (cut > 0) {
      tested += cache_.testedPaths();
      paths += static_cast<std::size_t>(collider_->pathCount());
    }
    // A cutter-sized polygon somewhere near the ground, in world space.
    Polygon2D probe;
    const float cx = along(random) / 50 - 2.56f + 3, cy = depth(random) / 50 - 2.56f - 1;
    for (int k = 0; k < 12; ++k)
      probe.AddPoint(Vec2(cx + 0.3f * std::cos(k * 0.5236f), cy + 0.3f * std::sin(k * 0.5236f)));
    const ColliderPolygonCache::Probe prepared(probe, object_->transform());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      const Polygon2D world = fresh[i].ToWorldSpace(object_->transform());
      EXPECT_EQ(cache_.CollidesInWorld(prepared, i), Math2D::PolyCollidePoly(probe, world));
      EXPECT_EQ(cache_.HoldsInWorld(prepared, i), probe.PolyInPoly(world));
    }
  }
  EXPECT_GT(paths, 0u);
  EXPECT_LT(tested * 2, paths) << "most paths keep their hole test";
}

// Hand-made lists where a path that stays the same changes its role: a hole
// found before it goes or comes, or the first path moves away from it.
TEST_F(ColliderPolygonCacheTest, UnchangedPathsFollowChangesNearThem) {
  const auto outer = Square(0, 0, 10, 10);
  const auto crossing = Square(2, 2, 4, 4);
  const std::vector<Paths> steps = {
      {outer, Square(1, 1, 3, 3), crossing, Square(6, 6, 7, 7)},  // the third crosses the second: no hole
      {outer, crossing, Square(6, 6, 7, 7)},                      // the second gone: now a hole
      {outer, Square(1, 1, 3, 3), crossing, Square(6, 6, 7, 7)},  // back again
      {Square(0, 0, 5, 10), Square(1, 1, 3, 3), crossing, Square(6, 6, 7, 7)},       // the first path shrank
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, crossing, Square(6, 6, 7, 7)},  // one stretch changed
      {},
      {outer},
  };
  for (std::size_t s = 0; s < steps.size(); ++s) {
    SetPaths(steps[s]);
    ExpectSameList(cache_.Local(*collider_), Fresh(), "step " + std::to_string(s));
  }
  collider_->SetOffset({0.5f, -2});
  ExpectSameList(cache_.Local(*collider_), Fresh(), "with an offset");
  SetPaths({});
  collider_->SetOffset({1, 1});
  EXPECT_EQ(cache_.PolygonCount(*collider_), 0u) << "no paths, another offset";
  ExpectSameList(cache_.Local(*collider_), Fresh(), "no paths, another offset");
}

// Paths that stay are found again wherever they went, whether many paths
// before them went, came or swapped places: only new paths are made, and
// the list and its size are those made afresh.
TEST_F(ColliderPolygonCacheTest, PathsThatStayAreFoundWhereverTheyMoved) {
  Paths base = {Square(0, 0, 100, 10)};
  for (int k = 0; k < 12; ++k) base.push_back(Square(k * 8 + 1.f, 1, k * 8 + 3.f, 3));
  const auto island = Square(200, 0, 201, 1);
  struct Step {
    const char* what;
    Paths paths;
    std::size_t made;
  };
  Paths gone = base, moved = base, swapped = base, grown = base;
  gone.erase(gone.begin() + 2, gone.begin() + 9);
  moved.push_back(moved[1]);
  moved.erase(moved.begin() + 1);
  std::swap(swapped[3], swapped[11]);
  grown.insert(grown.begin() + 5, {island, Square(50, 5, 51, 6), {}});
  const std::vector<Step> steps = {
      {"seven in a row gone", gone, 0},      {"back again", base, 7},
      {"the second moved last", moved, 0},   {"two far apart swapped", swapped, 0},
      {"three new in the middle", grown, 3}, {"the same again", grown, 3}};  // no change: the count stays
  SetPaths(base);
  cache_.Local(*collider_);
  for (const Step& step : steps) {
    SetPaths(step.paths);
    const std::size_t count = cache_.PolygonCount(*collider_);
    EXPECT_EQ(cache_.madePaths(), step.made) << step.what;
    const PolygonList fresh = Fresh();
    EXPECT_EQ(count, fresh.size()) << step.what;
    ExpectSameList(cache_.Local(*collider_), fresh, step.what);
  }
}

// Probes far from, touching, holding and held by the polygons, under
// transforms that move, turn and scale them, answer as the tests on the
// polygons moved to world space do; so do an empty path and an empty probe.
TEST_F(ColliderPolygonCacheTest, ProbesAnswerAsTheWorldSpaceTestsDo) {
  SetPaths(
      {Square(0, 0, 10, 10), Square(2, 2, 4, 4), {}, Square(20, 0, 21, 1), Square(30, 30, 30.001f, 30.001f)});
  const PolygonList& kept = cache_.Local(*collider_);
  struct Placement {
    bloom::Vec3 position;
    float degrees;
    bloom::Vec3 scale;
  };
  const std::vector<Placement> placements = {{{0, 0, 0}, 0, {1, 1, 1}},
                                             {{5000, -300, 0}, 37, {2, 0.5f, 1}},
                                             {{-1, 2, 0}, 90, {-1, 1, 1}},
                                             {{5000.3f, 300.7f, 0}, 0, {1, 1, 1}},
                                             {{1234.567f, 7654.321f, 0}, 0, {1, 1, 1}},
                                             {{-8191.9f, 4097.13f, 0}, 0, {3, 3, 1}}};
  for (const Placement& place : placements) {
    object_->transform().SetPosition(place.position);
    object_->transform().SetRotation(bloom::Quat::FromEulerZDegrees(place.degrees));
    object_->transform().SetLocalScale(place.scale);
    std::vector<Polygon2D> world;
    for (const Polygon2D& polygon : kept) world.push_back(polygon.ToWorldSpace(object_->transform()));
    // Probes made from the moved polygons' own points: a corner shared, an
    // island held, the tiny island's box just touched, and far away.
    const Vector2D corner = *world[0].points()[2];
    const Vector2D island = *world[1].points()[0];
    const Vector2D tiny = *world.back().points()[0];
    std::vector<Polygon2D> probes;
    for (const auto& [centre, radius] : std::vector<std::pair<Vector2D, double>>{
             {corner, 0.5}, {island, 40}, {tiny, 1e-4}, {Vector2D(corner.x + 1e4, corner.y), 1}}) {
      Polygon2D probe;
      for (int k = 0; k < 8; ++k)
        probe.AddPoint(Vec2(static_cast<float>(centre.x + radius * std::cos(k * 0.785398)),
                            static_cast<float>(centre.y + radius * std::sin(k * 0.785398))));
      probes.push_back(probe);
    }
    Polygon2D touching;  // shares the first polygon's corner exactly
    touching.AddPoint(corner.ToVec2());
    touching.AddPoint(Vec2(static_cast<float>(corner.x) + 1, static_cast<float>(corner.y)));
    touching.AddPoint(Vec2(static_cast<float>(corner.x) + 1, static_cast<float>(corner.y) + 1));
    probes.push_back(touching);
    probes.emplace_back();
    for (std::size_t p = 0; p < probes.size(); ++p) {
      const ColliderPolygonCache::Probe prepared(probes[p], object_->transform());
      for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::string where = "probe " + std::to_string(p) + ", polygon " + std::to_string(i);
        EXPECT_EQ(cache_.CollidesInWorld(prepared, i), Math2D::PolyCollidePoly(probes[p], world[i])) << where;
        EXPECT_EQ(cache_.HoldsInWorld(prepared, i), probes[p].PolyInPoly(world[i])) << where;
      }
    }
  }
}

}  // namespace
}  // namespace game

// Collider outlines as polygons (every kind, its offset, the point counts of
// circles and capsules), the hole rule of polygon collider paths, the kind
// order, and writing a polygon back into a polygon collider.

#include "game/terrain/geometry/polygon2d_colliders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/polygon_collider2d.h"

namespace game {
namespace {

using bloom::Vec2;

// Compares point by point in order, so the starting point and the winding count as well as the
// shape. The size assertion keeps the indexing in range, but it returns only from this helper; a
// test that indexes further has to assert its own sizes.
void ExpectPoints(const Polygon2D& polygon, const std::vector<Vec2>& expected) {
  ASSERT_EQ(polygon.points().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(polygon.points()[i]->x, expected[i].x, 1e-5) << "point " << i;
    EXPECT_NEAR(polygon.points()[i]->y, expected[i].y, 1e-5) << "point " << i;
  }
}

// Counter-clockwise from the lower left, the opposite winding to the box outlines below.
std::vector<Vec2> Square(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

class ColliderOutlineTest : public ::testing::Test {
 protected:
  // The physics module is added in the constructor, so it is in place before a test body creates
  // its first collider.
  ColliderOutlineTest() { engine_.AddModule<bloom::PhysicsModule>(); }
  bloom::GameObject* Object(const char* name = "Object") { return engine_.activeScene().CreateObject(name); }

  bloom::Engine engine_;
};

TEST_F(ColliderOutlineTest, BoxesRunClockwiseFromTheLowerLeftWithTheirOffset) {
  auto* box = Object()->AddComponent<bloom::BoxCollider2D>();
  box->SetSize({4, 2});
  // Size 4 by 2 gives half extents 2 and 1, and the second point lies above the first, which makes
  // the order clockwise. The offset then adds (1, 0.5) to each corner, so (-2, -1) becomes (-1,
  // -0.5).
  ExpectPoints(Polygon2DList::CreateFromBoxCollider(box), {{-2, -1}, {-2, 1}, {2, 1}, {2, -1}});
  box->SetOffset({1, 0.5f});
  ExpectPoints(Polygon2DList::CreateFromBoxCollider(box), {{-1, -0.5f}, {-1, 1.5f}, {3, 1.5f}, {3, -0.5f}});
}

TEST_F(ColliderOutlineTest, CirclesSumTheirAnglesInThirtyTwoBits) {
  struct Case {
    int pointsCount;
    std::size_t points;
  };
  // 25 steps of 14.4 degrees summed in floats end just under 360: one more point.
  const std::vector<Case> cases = {{-1, 26}, {0, 26}, {4, 4}, {3, 3}};
  auto* circle = Object()->AddComponent<bloom::CircleCollider2D>();
  circle->SetRadius(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointsCount);
    const Polygon2D outline = Polygon2DList::CreateFromCircleCollider(circle, c.pointsCount);
    ASSERT_EQ(outline.points().size(), c.points);
    EXPECT_NEAR(outline.points()[0]->x, 2, 1e-6);
    EXPECT_NEAR(outline.points()[0]->y, 0, 1e-6);
    // Whatever the count, the points lie on the circle itself, so a coarse outline is inscribed in
    // it.
    for (const Vector2DRef& p : outline.points()) EXPECT_NEAR(std::hypot(p->x, p->y), 2, 1e-5);
  }
  const Polygon2D defaults = Polygon2DList::CreateFromCircleCollider(circle);
  EXPECT_NEAR(defaults.points().back()->x, 2, 1e-4) << "the last point lies almost on the first";
  EXPECT_NEAR(defaults.points().back()->y, 0, 1e-4);
}

TEST_F(ColliderOutlineTest, CapsulesInBothDirections) {
  bloom::GameObject* o = Object();
  auto* capsule = o->AddComponent<bloom::CapsuleCollider2D>();

  capsule->SetSize({1, 3});
  capsule->SetDirection(bloom::CapsuleDirection2D::Vertical);
  // Width 1 gives caps of radius 0.5, and height 3 leaves their centres at y = 1 and y = -1. The
  // outline starts at the right end of the upper cap, (0.5, 1).
  Polygon2D vertical = Polygon2DList::CreateFromCapsuleCollider(capsule);
  ASSERT_EQ(vertical.points().size(), 26u);
  // Wraps the first vertex alone in a polygon so that ExpectPoints can check it.
  ExpectPoints(Polygon2D(PointList(vertical.points().begin(), vertical.points().begin() + 1)), {{0.5f, 1}});
  const bloom::Rect vBounds = vertical.GetBounds();
  // The top and bottom get a looser tolerance than the right side, whose extreme is the first
  // vertex itself.
  EXPECT_NEAR(vBounds.y, -1.5f, 1e-2f);
  EXPECT_NEAR(vBounds.yMax(), 1.5f, 1e-2f);
  EXPECT_NEAR(vBounds.xMax(), 0.5f, 1e-5f);

  capsule->SetSize({3, 1});
  capsule->SetDirection(bloom::CapsuleDirection2D::Horizontal);
  Polygon2D horizontal = Polygon2DList::CreateFromCapsuleCollider(capsule, 4);
  // From -90 degrees: the right cap at (1 +- 0.5 ...), then the left one.
  ExpectPoints(horizontal, {{1, -0.5f}, {1.5f, 0}, {-1, 0.5f}, {-1.5f, 0}});

  // The caps stay round on a stretched object: the radius takes the scale ratio.
  o->transform().SetLocalScale({2, 1, 1});
  capsule->SetSize({1, 3});
  capsule->SetDirection(bloom::CapsuleDirection2D::Vertical);
  // The half width 0.5 times the ratio 2 / 1 puts the first x at 1.0.
  EXPECT_NEAR(Polygon2DList::CreateFromCapsuleCollider(capsule).points()[0]->x, 1.0, 1e-6);
}

TEST_F(ColliderOutlineTest, EdgesRepeatTheirFirstPointAndAbsentCollidersGiveNothing) {
  auto* edge = Object()->AddComponent<bloom::EdgeCollider2D>();
  edge->SetPoints({{0, 0}, {1, 0}, {1, 1}});
  edge->SetOffset({0, 2});
  // Three points give four, the last a repeat of the first with the offset applied: (0, 0) shows
  // up as (0, 2) at both ends.
  ExpectPoints(Polygon2DList::CreateFromEdgeCollider(edge), {{0, 2}, {1, 2}, {1, 3}, {0, 2}});
  EXPECT_TRUE(Polygon2DList::CreateFromEdgeCollider(nullptr).points().empty());
  EXPECT_TRUE(Polygon2DList::CreateFromBoxCollider(nullptr).points().empty());
  EXPECT_TRUE(Polygon2DList::CreateFromCircleCollider(nullptr).points().empty());
  EXPECT_TRUE(Polygon2DList::CreateFromCapsuleCollider(nullptr).points().empty());
  // The polygon collider builders return a list, so absence is an empty list here and a polygon
  // without points above.
  EXPECT_TRUE(Polygon2DList::CreateFromPolygonColliderToLocalSpace(nullptr).empty());
  EXPECT_TRUE(Polygon2DList::CreateFromPolygonColliderToWorldSpace(nullptr).empty());
}

TEST_F(ColliderOutlineTest, OnlyTheFirstPathTakesHoles) {
  bloom::GameObject* o = Object();
  auto* polygon = o->AddComponent<bloom::PolygonCollider2D>();
  // An outer square, a square inside it, a square outside it, and a square
  // inside that third one.
  const std::vector<std::vector<Vec2>> paths = {Square(0, 0, 4, 4), Square(1, 1, 2, 2), Square(10, 0, 14, 4),
                                                Square(11, 1, 12, 2)};
  polygon->SetPathCount(4);
  for (int i = 0; i < 4; ++i) polygon->SetPath(i, paths[static_cast<std::size_t>(i)]);

  const PolygonList local = Polygon2DList::CreateFromPolygonColliderToLocalSpace(polygon);
  // Four paths give three polygons: the second path becomes a hole of the first, while the fourth
  // stays separate although it lies inside the third.
  ASSERT_EQ(local.size(), 3u);
  ExpectPoints(local[0], paths[0]);
  ASSERT_EQ(local[0].holes().size(), 1u);
  ExpectPoints(local[0].holes()[0], paths[1]);
  ExpectPoints(local[1], paths[2]);
  EXPECT_TRUE(local[1].holes().empty()) << "a hole inside a later island stands alone";
  ExpectPoints(local[2], paths[3]);

  o->transform().SetPosition({0, 10, 0});
  polygon->SetOffset({1, 0});
  const PolygonList world = Polygon2DList::CreateFromPolygonColliderToWorldSpace(polygon);
  ASSERT_EQ(world.size(), 3u);
  // Offset (1, 0) and position (0, 10) add up, so the outer square moves from 0 to 4 on both axes
  // to 1 to 5 on x and 10 to 14 on y. The hole moves by the same amount.
  ExpectPoints(world[0], Square(1, 10, 5, 14));
  ASSERT_EQ(world[0].holes().size(), 1u);
  ExpectPoints(world[0].holes()[0], Square(2, 11, 3, 12));
}

TEST_F(ColliderOutlineTest, APathCrossingAHoleFoundBeforeIsNoHole) {
  auto* polygon = Object()->AddComponent<bloom::PolygonCollider2D>();
  const std::vector<std::vector<Vec2>> paths = {Square(0, 0, 10, 10), Square(1, 1, 3, 3), Square(2, 2, 4, 4),
                                                Square(6, 6, 7, 7)};
  polygon->SetPathCount(4);
  for (int i = 0; i < 4; ++i) polygon->SetPath(i, paths[static_cast<std::size_t>(i)]);
  const PolygonList local = Polygon2DList::CreateFromPolygonColliderToLocalSpace(polygon);
  // The third path, 2 to 4, lies inside the outer square but crosses the hole at 1 to 3, so it
  // becomes a polygon of its own. The refusal does not end the search: the fourth path, clear of
  // that hole, is still taken as one.
  ASSERT_EQ(local.size(), 2u);
  ASSERT_EQ(local[0].holes().size(), 2u);
  ExpectPoints(local[0].holes()[0], paths[1]);
  ExpectPoints(local[0].holes()[1], paths[3]);
  ExpectPoints(local[1], paths[2]);
}

TEST_F(ColliderOutlineTest, TheKindIsTheFirstPresentInTheOrderEdgePolygonBoxCircleCapsule) {
  struct Case {
    const char* name;
    std::function<void(bloom::GameObject&)> add;
    Polygon2D::ColliderType type;
    std::size_t outlines;
  };
  // In the cases with two colliders the expected kind is added second, so a lookup that went by
  // the order of attachment would give the wrong answer.
  const std::vector<Case> cases = {
      {"nothing", [](bloom::GameObject&) {}, Polygon2D::ColliderType::None, 0},
      {"capsule", [](bloom::GameObject& o) { o.AddComponent<bloom::CapsuleCollider2D>(); },
       Polygon2D::ColliderType::Capsule, 1},
      {"circle before capsule",
       [](bloom::GameObject& o) {
         o.AddComponent<bloom::CapsuleCollider2D>();
         o.AddComponent<bloom::CircleCollider2D>();
       },
       Polygon2D::ColliderType::Circle, 1},
      {"box before circle",
       [](bloom::GameObject& o) {
         o.AddComponent<bloom::CircleCollider2D>();
         o.AddComponent<bloom::BoxCollider2D>();
       },
       Polygon2D::ColliderType::Box, 1},
      {"polygon before box",
       [](bloom::GameObject& o) {
         o.AddComponent<bloom::BoxCollider2D>();
         auto* p = o.AddComponent<bloom::PolygonCollider2D>();
         // The path is set explicitly so that the expected single outline does not depend on what
         // a new collider holds.
         p->SetPathCount(1);
         p->SetPath(0, {{0, 0}, {1, 0}, {0, 1}});
       },
       Polygon2D::ColliderType::Polygon, 1},
      {"edge before polygon",
       [](bloom::GameObject& o) {
         o.AddComponent<bloom::PolygonCollider2D>();
         o.AddComponent<bloom::EdgeCollider2D>();
       },
       Polygon2D::ColliderType::Edge, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case keeps the colliders of earlier cases out of the lookup.
    bloom::GameObject* o = Object(c.name);
    c.add(*o);
    EXPECT_EQ(GetColliderType(*o), c.type);
    // Only the chosen kind is converted: an object with two colliders still yields one outline.
    EXPECT_EQ(Polygon2DList::CreateFromGameObject(*o).size(), c.outlines);
  }
}

TEST_F(ColliderOutlineTest, WritingAPolygonFillsOnePathPerRing) {
  Polygon2D polygon(PointList{MakePoint(0, 0), MakePoint(4, 0), MakePoint(4, 4), MakePoint(0, 4)});
  polygon.AddHole(Polygon2D(PointList{MakePoint(1, 1), MakePoint(2, 1), MakePoint(2, 2)}));
  polygon.AddHole(Polygon2D(PointList{MakePoint(3, 3), MakePoint(3.5, 3), MakePoint(3.5, 3.5)}));
  bloom::GameObject* o = Object();

  bloom::PolygonCollider2D& collider = CreatePolygonCollider(polygon, *o);
  EXPECT_EQ(o->GetComponent<bloom::PolygonCollider2D>(), &collider) << "added";
  // One outline and two holes make three paths, the outline at index 0 and the holes after it in
  // the order they were added.
  ASSERT_EQ(collider.pathCount(), 3);
  EXPECT_EQ(collider.GetPath(0), Square(0, 0, 4, 4));
  // Exact comparison works because 3.5 and the whole numbers have exact float values.
  EXPECT_EQ(collider.GetPath(2), (std::vector<Vec2>{{3, 3}, {3.5f, 3}, {3.5f, 3.5f}}));
  EXPECT_TRUE(collider.enabled());

  Polygon2D triangle(PointList{MakePoint(0, 0), MakePoint(1, 0), MakePoint(0, 1)});
  // Comparing addresses shows that no second component was made. The path count falls from 3 to 1,
  // so the old hole paths do not linger behind the new outline.
  EXPECT_EQ(&CreatePolygonCollider(triangle, *o), &collider) << "the existing one is reused";
  EXPECT_EQ(collider.pathCount(), 1);
}

}  // namespace
}  // namespace game

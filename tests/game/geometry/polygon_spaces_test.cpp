// Moving polygons between an object's local space and world space.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "game/terrain/geometry/polygon2d.h"

namespace game {
namespace {

Polygon2D MakePolygon(std::initializer_list<Vector2D> points) {
  Polygon2D polygon;
  for (const Vector2D& p : points) polygon.AddPoint(MakePoint(p.x, p.y));
  return polygon;
}

void ExpectPoints(const Polygon2D& polygon, std::initializer_list<Vector2D> expected) {
  ASSERT_EQ(polygon.points().size(), expected.size());
  std::size_t i = 0;
  for (const Vector2D& e : expected) {
    EXPECT_NEAR(polygon.points()[i]->x, e.x, 1e-5) << "point " << i;
    EXPECT_NEAR(polygon.points()[i]->y, e.y, 1e-5) << "point " << i;
    ++i;
  }
}

// A child object under a turned parent: world = parent(turn 90, move (10, 0))
// of child(scale 2, move (1, 0)).
class PolygonSpacesTest : public ::testing::Test {
 protected:
  PolygonSpacesTest() {
    parent_->transform().SetLocalPosition({10, 0, 0});
    parent_->transform().SetLocalRotation(bloom::Quat::FromEulerZDegrees(90));
    child_->transform().SetLocalPosition({1, 0, 0});
    child_->transform().SetLocalScale({2, 2, 1});
  }
  bloom::Engine engine_;
  // child_ names parent_ as its parent, and both come from engine_'s scene, so the three members
  // have to be declared in this order.
  bloom::GameObject* parent_ = engine_.activeScene().CreateObject("Parent");
  bloom::GameObject* child_ = engine_.activeScene().CreateObject("Child", parent_);
};

TEST_F(PolygonSpacesTest, WorldSpaceTakesTheWholeHierarchyAndTheHoles) {
  Polygon2D local = MakePolygon({{0, 0}, {1, 0}, {0, 1}});
  local.AddHole(MakePolygon({{0.25, 0.25}, {0.5, 0.25}, {0.25, 0.5}}));

  const Polygon2D world = local.ToWorldSpace(child_->transform());
  // For (1, 0): doubled to (2, 0), moved to (3, 0), turned to (0, 3), and moved to (10, 3).
  // Applying the parent before the child would land elsewhere.
  ExpectPoints(world, {{10, 1}, {10, 3}, {8, 1}});
  ASSERT_EQ(world.holes().size(), 1u);
  ExpectPoints(world.holes()[0], {{9.5, 1.5}, {9.5, 2}, {9, 1.5}});
  // The conversion builds new points and leaves the source alone, unlike ToOffset, which moves the
  // shared ones.
  EXPECT_NE(world.pointsList, local.pointsList);
  ExpectPoints(local, {{0, 0}, {1, 0}, {0, 1}});
}

TEST_F(PolygonSpacesTest, LocalSpaceUndoesWorldSpace) {
  Polygon2D world = MakePolygon({{10, 1}, {10, 3}, {8, 1}});
  world.AddHole(MakePolygon({{9.5, 1.5}, {9.5, 2}, {9, 1.5}}));
  // The input is the result of the test above, undone in reverse order: (10, 3) goes to (0, 3),
  // turns back to (3, 0), moves to (2, 0) and halves to (1, 0).
  const Polygon2D local = world.ToLocalSpace(child_->transform());
  ExpectPoints(local, {{0, 0}, {1, 0}, {0, 1}});
  ASSERT_EQ(local.holes().size(), 1u);
  ExpectPoints(local.holes()[0], {{0.25, 0.25}, {0.5, 0.25}, {0.25, 0.5}});
}

TEST_F(PolygonSpacesTest, PointsPassThroughTheEngineInSinglePrecision) {
  // Neither 0.1 nor 1/3 has an exact float value, so coordinates kept in double would fail the
  // comparisons below. The quarter turn sends (x, y) to (10 - y, x).
  const Polygon2D moved = MakePolygon({{0.1, 1.0 / 3}}).ToWorldSpace(parent_->transform());
  for (const Vector2DRef& p : moved.points()) {
    EXPECT_EQ(p->x, static_cast<float>(p->x));
    EXPECT_EQ(p->y, static_cast<float>(p->y));
  }
  EXPECT_NEAR(moved.points()[0]->x, 10 - 1.0 / 3, 1e-6);
  EXPECT_NEAR(moved.points()[0]->y, 0.1, 1e-6);
}

}  // namespace
}  // namespace game

// What other simulations sharing a physics world read of it: each collider's
// shapes as Box2D has them (with a revision that tells when they changed),
// listeners told after each step, and impulses at a point.

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/collider_shapes.h"
#include "engine/physics/polygon_collider2d.h"
#include "tests/engine/physics/physics_test_support.h"

namespace bloom::testing {
namespace {

class WorldQueriesTest : public PhysicsTest {};

TEST_F(WorldQueriesTest, AColliderReportsItsShapesInTheWorldAndWhenTheyChange) {
  GameObject* ground = StaticBox({2, 1}, {2, 1});
  auto* box = ground->GetComponent<BoxCollider2D>();
  EXPECT_TRUE(box->shapes().empty());  // not built before the first step
  Steps(1);
  const std::uint32_t built = box->shapeRevision();
  ColliderShapes shapes = box->shapes();
  ASSERT_EQ(shapes.polygons.size(), 1u);
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (Vec2 p : shapes.polygons[0]) {
    const Vec2 w = shapes.ToWorld(p);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  EXPECT_NEAR(lo.x, 1, 1e-5f);
  EXPECT_NEAR(hi.x, 3, 1e-5f);
  EXPECT_NEAR(lo.y, 0.5f, 1e-5f);
  EXPECT_NEAR(hi.y, 1.5f, 1e-5f);
  Steps(1);
  EXPECT_EQ(box->shapeRevision(), built);  // nothing changed
  box->SetSize({4, 1});
  Steps(1);
  EXPECT_NE(box->shapeRevision(), built);
  const std::uint32_t resized = box->shapeRevision();
  ground->transform().SetPosition({0, 0, 0});  // a static collider moved
  Steps(1);
  EXPECT_NE(box->shapeRevision(), resized);
}

TEST_F(WorldQueriesTest, APolygonColliderReportsItsOutlines) {
  GameObject* o = scene().CreateObject("Ground");
  o->transform().SetPosition({1, 0, 0});
  auto* polygon = o->AddComponent<PolygonCollider2D>();
  polygon->SetPathCount(1);
  polygon->SetPath(0, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  Steps(1);
  const ColliderShapes shapes = polygon->shapes();
  ASSERT_EQ(shapes.outlines.size(), 1u);
  ASSERT_EQ(shapes.outlines[0].size(), 4u);
  EXPECT_NEAR(shapes.ToWorld(shapes.outlines[0][1]).x, 3, 1e-5f);
  EXPECT_FALSE(shapes.polygons.empty());
}

struct CountingListener : PhysicsStepListener {
  int steps = 0;
  int contactsSeenAtStep = -1;
  ContactRecorder* recorder = nullptr;
  void AfterPhysicsStep(float) override {
    ++steps;
    if (recorder && !recorder->starts.empty() && contactsSeenAtStep < 0) contactsSeenAtStep = steps;
  }
};

TEST_F(WorldQueriesTest, ListenersHearOfEachStepAfterItsContactsAndGoWhenDropped) {
  StaticBox({0, 0}, {4, 0.5f});
  GameObject* ball = Ball({0, 0.45f});  // touching from the first step
  auto listener = std::make_shared<CountingListener>();
  listener->recorder = ball->AddComponent<ContactRecorder>();
  world().AddStepListener(listener);
  Steps(5);
  EXPECT_EQ(listener->steps, 5);
  // The ball's first touch was delivered before the listener heard of that step.
  EXPECT_EQ(listener->contactsSeenAtStep, 1);
  const std::weak_ptr<CountingListener> weak = listener;
  listener.reset();
  Steps(2);  // a listener that is gone is not told
  EXPECT_TRUE(weak.expired());
}

TEST_F(WorldQueriesTest, AnImpulseMovesADynamicBodyAndTurnsItByWhereItActs) {
  scene().FindService<PhysicsWorld>()->SetGravity({0, 0});
  GameObject* o = scene().CreateObject("Box");
  auto* body = o->AddComponent<Rigidbody2D>();
  o->AddComponent<BoxCollider2D>();
  Steps(1);
  EXPECT_GT(body->inertia(), 0.0f);
  body->ApplyImpulse({0, body->mass()}, body->worldCenterOfMass() + Vec2{0.5f, 0});
  EXPECT_NEAR(body->velocity().y, 1, 1e-4f);
  EXPECT_GT(body->angularVelocity(), 0.0f);  // pushed up right of its centre: it turns counter-clockwise
  body->SetBodyType(RigidbodyType2D::Kinematic);
  body->ApplyImpulse({5, 0}, body->worldCenterOfMass());
  EXPECT_NEAR(body->velocity().x, 0, 1e-6f);  // only dynamic bodies take impulses
}

}  // namespace
}  // namespace bloom::testing

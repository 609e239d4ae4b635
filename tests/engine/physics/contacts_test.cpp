// Contact starts: once per touching pair of colliders, for solid and trigger
// colliders, not again when a collider is only rebuilt or a body frozen, and
// safe when handlers remove objects.

#include "engine/physics/polygon_collider2d.h"
#include "tests/engine/physics/physics_test_support.h"

namespace bloom::testing {
namespace {

class ContactTest : public PhysicsTest {
 protected:
  // A static V-shaped trough of two convex pieces: a ball resting in it touches both pieces.
  GameObject* Trough() {
    GameObject* o = scene().CreateObject("Trough");
    auto* polygon = o->AddComponent<PolygonCollider2D>();
    polygon->SetPathCount(1);
    // The last point, at the origin, is the bottom of the notch; from there the sides rise at 45
    // degrees to both top corners.
    polygon->SetPath(0, {{-2, 2}, {-2, -1}, {2, -1}, {2, 2}, {0, 0}});
    return o;
  }
};

TEST_F(ContactTest, StartReachesBothObjectsOncePerTouchingPair) {
  GameObject* trough = Trough();
  auto* troughHears = trough->AddComponent<ContactRecorder>();
  GameObject* ball = Ball({0, 3}, 0.5f);
  auto* ballHears = ball->AddComponent<ContactRecorder>();
  // Without bounce the ball stays down after landing. A hop would end the touch and could start a
  // second contact.
  ball->GetComponent<CircleCollider2D>()->SetBounciness(0);
  Steps(150);
  // Between two sides at 45 degrees a ball of radius 0.5 rests with its centre at 0.5 x 1.414 =
  // 0.71, below the limit of 1.
  ASSERT_LT(PositionOf(ball).y, 1.0f) << "the ball lies in the trough";

  // The ball lies against both convex pieces, yet the pair of colliders counts once, however many
  // shapes they are made of.
  ASSERT_EQ(ballHears->starts.size(), 1u);
  EXPECT_EQ(ballHears->starts[0].other.get(), trough);
  EXPECT_EQ(ballHears->starts[0].collider, ball->GetComponent<CircleCollider2D>());
  EXPECT_EQ(ballHears->starts[0].otherCollider, trough->GetComponent<PolygonCollider2D>());
  EXPECT_FALSE(ballHears->starts[0].isTrigger);
  ASSERT_EQ(troughHears->starts.size(), 1u);
  EXPECT_EQ(troughHears->starts[0].other.get(), ball);
}

TEST_F(ContactTest, TriggersReportOnceAndLetBodiesThrough) {
  GameObject* zone = StaticBox({0, 0}, {4, 1}, "Zone");
  zone->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  auto* zoneHears = zone->AddComponent<ContactRecorder>();
  GameObject* ball = Ball({0, 2});
  auto* ballHears = ball->AddComponent<ContactRecorder>();
  Steps(60);
  // The zone ends at y -0.5, so below -1 the ball has passed all the way through.
  EXPECT_LT(PositionOf(ball).y, -1) << "falls through the trigger";
  ASSERT_EQ(zoneHears->starts.size(), 1u);
  EXPECT_TRUE(zoneHears->starts[0].isTrigger);
  ASSERT_EQ(ballHears->starts.size(), 1u);
  EXPECT_TRUE(ballHears->starts[0].isTrigger);
}

TEST_F(ContactTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  StaticBox({0, 0}, {4, 1});
  GameObject* body = scene().CreateObject("Body");
  body->transform().SetPosition({0, 2, 0});
  body->AddComponent<Rigidbody2D>();
  auto* bodyHears = body->AddComponent<ContactRecorder>();
  // The foot has a collider but no body of its own; it moves with its parent's body. One landing
  // must therefore reach both recorders, once each.
  GameObject* foot = scene().CreateObject("Foot", body);
  foot->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
  auto* footHears = foot->AddComponent<ContactRecorder>();
  Steps(60);
  EXPECT_EQ(footHears->starts.size(), 1u);
  EXPECT_EQ(bodyHears->starts.size(), 1u);
}

// One row of the table: something done to a ball at rest, and how many further contact starts it
// should cause. The landing itself is not counted.
struct KeepTouchingCase {
  const char* name;
  std::function<void(GameObject& ground, GameObject& ball)> act;
  size_t expectedNewStarts;
  friend void PrintTo(const KeepTouchingCase& c, std::ostream* os) { *os << c.name; }
};

class WhileTouching : public ContactTest, public ::testing::WithParamInterface<KeepTouchingCase> {};

TEST_P(WhileTouching, OnlyANewTouchStartsAContact) {
  GameObject* ground = StaticBox({0, 0}, {4, 1});
  GameObject* ball = Ball({0, 1});
  auto* ballHears = ball->AddComponent<ContactRecorder>();
  Steps(60);
  // Exactly one start is required before the change. This also keeps the subtraction below from
  // going under zero, since the size is unsigned.
  ASSERT_EQ(ballHears->starts.size(), 1u);
  GetParam().act(*ground, *ball);
  Steps(60);
  EXPECT_EQ(ballHears->starts.size() - 1, GetParam().expectedNewStarts);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WhileTouching,
    ::testing::Values(KeepTouchingCase{"GroundRebuilt",
                                       [](GameObject& g, GameObject&) {
                                         // Both changes alter only the width, so the top stays at
                                         // 0.5 and the ball is never left without ground.
                                         g.GetComponent<BoxCollider2D>()->SetSize({4.5f, 1});
                                         g.transform().SetLocalScale({1.1f, 1, 1});
                                       },
                                       0},
                      KeepTouchingCase{"BallFrozenAndReleased",
                                       [](GameObject&, GameObject& b) {
                                         auto* body = b.GetComponent<Rigidbody2D>();
                                         body->SetBodyType(RigidbodyType2D::Static);
                                         // The two frames let the world step while the body is
                                         // static. Without them the type would be changed back
                                         // before any step saw it.
                                         Engine::Current().Frame(Engine::kFixedStep);
                                         Engine::Current().Frame(Engine::kFixedStep);
                                         body->SetBodyType(RigidbodyType2D::Dynamic);
                                       },
                                       0},
                      KeepTouchingCase{"GroundDisabledAndEnabled",
                                       [](GameObject& g, GameObject&) {
                                         // No frame runs in between, yet this counts as a new
                                         // touch, unlike a rebuild.
                                         g.SetActive(false);
                                         g.SetActive(true);
                                       },
                                       1},
                      KeepTouchingCase{"BallLiftedAndDropped",
                                       [](GameObject&, GameObject& b) {
                                         // At y 2 the ball is well clear of the ground's top at
                                         // 0.5, so it has to land again.
                                         b.transform().SetPosition({0, 2, 0});
                                       },
                                       1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, HandlersMayRemoveObjectsAtOnce) {
  GameObject* ground = StaticBox({0, 0}, {10, 1});
  auto* groundHears = ground->AddComponent<ContactRecorder>();
  // Handles turn false once their object is gone, so they can still be asked after the handlers
  // have destroyed the balls; raw pointers could not.
  std::vector<Handle<GameObject>> balls;
  for (int i = 0; i < 6; ++i) {
    GameObject* b = Ball({-2.5f + i, 1});
    b->AddComponent<ContactRecorder>();
    balls.emplace_back(b);
  }
  // The ground removes every ball that lands, all in the same step; one ball removes itself too.
  groundHears->onStart = [&](const Contact& c) { engine.DestroyImmediate(c.other); };
  // This ball asks for its own removal while the ground's handler asks for the same ball, so
  // either of the two may come first.
  balls[2]->GetComponent<ContactRecorder>()->onStart = [&](const Contact&) {
    engine.DestroyImmediate(balls[2].get());
  };
  Steps(30);
  for (auto& b : balls) EXPECT_FALSE(b) << "every ball is gone";
  // Five and not six: if the third ball's own handler runs first, the ball is gone before the
  // ground hears of it.
  EXPECT_GE(groundHears->starts.size(), 5u);
  EXPECT_TRUE(world().rigidbodies().empty());
  // The ground's handler is still set, so a new ball that lands is removed too. That shows
  // contacts are still found and reported after the removals.
  Handle<GameObject> late = Ball({0, 2});
  Steps(30);
  EXPECT_FALSE(late) << "the world still works";
}

TEST_F(ContactTest, HandlersMayRemoveObjectsAtTheEndOfTheFrame) {
  GameObject* ground = StaticBox({0, 0}, {10, 1});
  auto* groundHears = ground->AddComponent<ContactRecorder>();
  // Unlike in the test before, the object is only marked here and lives until the frame ends.
  groundHears->onStart = [&](const Contact& c) { engine.Destroy(c.other); };
  // With a radius of 0.25 the balls reach down to 0.49, just into the ground's top at 0.5, so the
  // single frame below is enough for the contact.
  Handle<GameObject> a = Ball({-1, 0.74f}), b = Ball({1, 0.74f});
  int ballsHeard = 0;
  for (GameObject* ball : {a.get(), b.get()})
    ball->AddComponent<ContactRecorder>()->onStart = [&](const Contact&) { ++ballsHeard; };
  engine.Frame(Engine::kFixedStep);
  // The removal asked for by the ground must not silence the ball's own handler, whichever of the
  // two is called first.
  EXPECT_EQ(ballsHeard, 2) << "both balls hear of their landing";
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(groundHears->starts.size(), 2u);
}

}  // namespace
}  // namespace bloom::testing

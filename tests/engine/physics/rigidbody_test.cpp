// Rigid bodies: type changes that keep motion, bodies following transforms
// moved by code, disabling and enabling, constraints, mass and the body query.

#include <gmock/gmock.h>

#include "engine/core/log.h"
#include "engine/physics/edge_collider2d.h"
#include "tests/engine/physics/physics_test_support.h"

namespace bloom::testing {
namespace {

using ::testing::ElementsAre;

class RigidbodyTest : public PhysicsTest {};

struct RoundTripCase {
  RigidbodyType2D type;
  const char* name;
  // GoogleTest finds this by argument lookup and shows the name in its messages instead of raw
  // bytes.
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class BodyTypeRoundTrip : public PhysicsTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(BodyTypeRoundTrip, StaticAndBackKeepsMotionAndSettings) {
  GameObject* o = Ball({0, 10});
  auto* body = o->GetComponent<Rigidbody2D>();
  body->SetBodyType(GetParam().type);
  // Set after the body type, so the values belong to the type under test and not to the default
  // one.
  body->SetVelocity({3, 4});
  body->SetAngularVelocity(90);
  body->SetDrag(0.5f);
  body->SetAngularDrag(0.2f);
  body->SetGravityScale(0.3f);
  body->SetCollisionDetection(CollisionDetectionMode2D::Continuous);
  // Freezing x drops the 3 from the velocity, so only the vertical part is left to carry through
  // the round trip.
  body->SetConstraints(RigidbodyConstraints2D::FreezePositionX);
  Steps(5);
  const Vec2 velocity = body->velocity();
  const float spin = body->angularVelocity();
  // A body at rest would make the later comparisons pass for nothing, so real motion is required
  // first.
  ASSERT_GT(velocity.LengthSquared(), 1.0f);
  ASSERT_EQ(velocity.x, 0) << "x is frozen";

  body->SetBodyType(RigidbodyType2D::Static);
  const Vec2 frozenAt = PositionOf(o);
  Steps(20);
  EXPECT_EQ(PositionOf(o), frozenAt);
  // A static body reports zero velocity, yet the earlier motion must come back when the type does.
  EXPECT_EQ(body->velocity(), Vec2{});

  body->SetBodyType(GetParam().type);
  // Compared before any further step, so gravity and drag have had no chance to change the
  // restored values.
  EXPECT_FLOAT_EQ(body->velocity().x, velocity.x);
  EXPECT_FLOAT_EQ(body->velocity().y, velocity.y);
  EXPECT_FLOAT_EQ(body->angularVelocity(), spin);
  EXPECT_FLOAT_EQ(body->drag(), 0.5f);
  EXPECT_FLOAT_EQ(body->angularDrag(), 0.2f);
  EXPECT_FLOAT_EQ(body->gravityScale(), 0.3f);
  EXPECT_EQ(body->collisionDetection(), CollisionDetectionMode2D::Continuous);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::FreezePositionX);
  Steps(1);
  EXPECT_NE(PositionOf(o), frozenAt) << "moves again";
  EXPECT_FLOAT_EQ(PositionOf(o).x, frozenAt.x) << "x stays frozen";
}

INSTANTIATE_TEST_SUITE_P(Types, BodyTypeRoundTrip,
                         ::testing::Values(RoundTripCase{RigidbodyType2D::Dynamic, "Dynamic"},
                                           RoundTripCase{RigidbodyType2D::Kinematic, "Kinematic"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, DefaultsAreADynamicBodyUnderGravity) {
  GameObject* o = Ball({0, 0});
  auto* body = o->GetComponent<Rigidbody2D>();
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_FLOAT_EQ(body->gravityScale(), 1);
  EXPECT_FLOAT_EQ(body->drag(), 0);
  EXPECT_FLOAT_EQ(body->angularDrag(), 0.05f);
  Steps(50);  // one second of free fall
  EXPECT_NEAR(body->velocity().y, -9.81f, 0.05f);
  // Moving by the updated velocity in steps of 0.02 s would give about -5.00 where the exact fall
  // is -4.905; the tolerance leaves room for that.
  EXPECT_NEAR(PositionOf(o).y, -0.5f * 9.81f, 0.15f);
}

TEST_F(RigidbodyTest, TransformMovedByCodeMovesTheBody) {
  GameObject* o = Ball({0, 0});
  auto* body = o->GetComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetVelocity({1, 0});
  Steps(1);
  o->transform().SetPosition({5, 7, 0});
  o->transform().SetRotation(Quat::FromEulerZDegrees(30));
  Steps(1);
  // The step after the move starts from the new place and adds 1 unit/s * 0.02 s, so x is 5.02.
  // Without gravity y stays at 7.
  EXPECT_NEAR(PositionOf(o).x, 5 + 0.02f, 1e-4f);
  EXPECT_NEAR(PositionOf(o).y, 7, 1e-4f);
  EXPECT_NEAR(body->rotationDegrees(), 30, 1e-3f);
  EXPECT_FLOAT_EQ(body->velocity().x, 1) << "a teleport keeps the velocity";
}

TEST_F(RigidbodyTest, StaticColliderMovedByCodeLeavesARestingBallToFall) {
  GameObject* ground = StaticBox({0, 0}, {4, 1});
  GameObject* ball = Ball({0, 1});
  // Three seconds: the ball drops the 0.25 units to the ground and then lies still long enough to
  // fall asleep.
  Steps(150);
  ASSERT_TRUE(ball->GetComponent<Rigidbody2D>()->isSleeping())
      << "the ball must be asleep for this to test waking";
  ground->transform().SetPosition({10, 0, 0});
  // Half a second of free fall is about 1.23 units, taking the ball from 0.75 to roughly -0.48. A
  // ball left asleep would still be at 0.75.
  Steps(25);
  EXPECT_LT(PositionOf(ball).y, 0);
}

TEST_F(RigidbodyTest, DisablingAndEnablingTakeBodiesAndCollidersOutAndBack) {
  GameObject* ground = StaticBox({0, 0}, {4, 1});
  GameObject* ball = Ball({0, 1});
  auto* body = ball->GetComponent<Rigidbody2D>();
  Steps(50);
  const float restingY = PositionOf(ball).y;
  // The ground's top is at 0.5 and the radius is 0.25, so the centre rests at 0.75.
  EXPECT_NEAR(restingY, 0.75f, 0.02f);

  ball->SetActive(false);
  // Checked without a step in between: the query must drop an inactive body at once, and take it
  // back just as promptly below.
  EXPECT_TRUE(world().rigidbodies().empty());
  Steps(20);
  EXPECT_EQ(PositionOf(ball).y, restingY);
  ball->SetActive(true);
  EXPECT_THAT(world().rigidbodies(), ElementsAre(body));

  ground->SetActive(false);
  Steps(25);
  EXPECT_LT(PositionOf(ball).y, 0) << "falls through the disabled ground";
  ground->SetActive(true);
  ball->transform().SetPosition({0, 3, 0});
  // Clears the speed gained while falling, so the ball starts its second drop from rest.
  body->SetVelocity({});
  Steps(100);
  EXPECT_NEAR(PositionOf(ball).y, restingY, 0.02f) << "rests on the ground again";

  // A removed rigid body leaves its collider behind as static ground.
  engine.DestroyImmediate(body);
  GameObject* second = Ball({0, 3});
  Steps(100);
  // The centres are two radii apart, 0.75 + 0.5 = 1.25. The second ball comes straight down on the
  // first, so it has no sideways push to roll off.
  EXPECT_NEAR(PositionOf(second).y, restingY + 0.5f, 0.02f) << "rests on the first ball";
  EXPECT_THAT(world().rigidbodies(), ElementsAre(second->GetComponent<Rigidbody2D>()));
}

TEST_F(RigidbodyTest, BodyQueryKeepsCreationOrder) {
  GameObject* a = Ball({0, 0}, 0.25f, "A");
  GameObject* b = Ball({2, 0}, 0.25f, "B");
  GameObject* c = Ball({4, 0}, 0.25f, "C");
  auto* ra = a->GetComponent<Rigidbody2D>();
  auto* rb = b->GetComponent<Rigidbody2D>();
  auto* rc = c->GetComponent<Rigidbody2D>();
  a->SetActive(false);
  b->SetActive(false);
  Steps(1);
  // Enabled in the reverse of creation order, so a list that merely appended on enabling would
  // give C, B, A.
  b->SetActive(true);
  a->SetActive(true);
  EXPECT_THAT(world().rigidbodies(), ElementsAre(ra, rb, rc));
  engine.DestroyImmediate(b);
  EXPECT_THAT(world().rigidbodies(), ElementsAre(ra, rc));
}

TEST_F(RigidbodyTest, FrozenAxesHoldAgainstGravityAndSlopes) {
  // A 45 degree slope pushes a ball sideways as it falls.
  GameObject* slope = scene().CreateObject("Slope");
  // The line y = -x through the origin, so the ball at x = 0 meets it at height 0.
  slope->AddComponent<EdgeCollider2D>()->SetPoints({{-5, 5}, {5, -5}});
  GameObject* onSlope = Ball({0, 1});
  onSlope->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezePositionX);
  // Beyond the slope's end at x = 5, so the frozen axis alone can hold this ball up.
  GameObject* hovering = Ball({8, 3});
  hovering->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezePositionY);
  Steps(50);
  EXPECT_FLOAT_EQ(PositionOf(onSlope).x, 0);
  // The centre is one radius from the line measured at right angles, which at 45 degrees is radius
  // * sqrt(2), about 0.354, measured straight up.
  EXPECT_NEAR(PositionOf(onSlope).y, 0.25f * std::sqrt(2.0f), 0.03f) << "rests on the slope, straight below";
  EXPECT_FLOAT_EQ(PositionOf(hovering).y, 3);
}

TEST_F(RigidbodyTest, ContinuousBodiesDoNotPassThinWalls) {
  StaticBox({5, 0}, {0.05f, 4}, "Wall");
  GameObject* o = Ball({0, 0}, 0.1f);
  auto* body = o->GetComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetCollisionDetection(CollisionDetectionMode2D::Continuous);
  // The wall spans only x 4.975 to 5.025, so a check of end positions alone would see the ball at
  // 0 and then at 6, touching nothing.
  body->SetVelocity({300, 0});  // 6 units a step
  Steps(5);
  EXPECT_LT(PositionOf(o).x, 5);
}

TEST_F(RigidbodyTest, MassAndCentreOfMassComeFromColliders) {
  GameObject* o = scene().CreateObject("Body");
  auto* body = o->AddComponent<Rigidbody2D>();
  auto* box = o->AddComponent<BoxCollider2D>();
  box->SetSize({2, 1});
  box->SetDensity(3);
  GameObject* child = scene().CreateObject("Weight", o);
  child->transform().SetLocalPosition({2, 0, 0});
  child->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  const float circleMass = kPi * 0.25f;
  // The box weighs 2 * 1 * 3 = 6. The circle on the child object counts towards the same body, at
  // density 1: pi * 0.25, about 0.785.
  EXPECT_NEAR(body->mass(), 6 + circleMass, 1e-3f);
  // The box is centred on 0 and the circle on 2, so the weighted mean is 1.571 / 6.785, about
  // 0.23.
  EXPECT_NEAR(body->centerOfMass().x, 2 * circleMass / (6 + circleMass), 1e-3f);

  o->transform().SetLocalScale({2, 2, 1});
  Steps(1);
  // Doubling both axes makes each area four times as large, the child's circle included, so the
  // mass goes from about 6.785 to 27.14.
  EXPECT_NEAR(body->mass(), 4 * (6 + circleMass), 1e-2f) << "scaled shapes weigh more";

  body->SetCenterOfMass({-1, 0.5f});
  EXPECT_FALSE(body->autoCenterOfMass());
  EXPECT_EQ(body->centerOfMass(), (Vec2{-1, 0.5f}));
  body->ResetCenterOfMass();
  // The same value as before scaling: the centre is given in the object's own unscaled
  // coordinates, otherwise it would be about 0.46.
  EXPECT_NEAR(body->centerOfMass().x, 2 * circleMass / (6 + circleMass), 1e-3f);
}

TEST_F(RigidbodyTest, BadSettingsAreRefusedWithAWarning) {
  LogCapture log;
  auto* body = Ball({0, 0})->GetComponent<Rigidbody2D>();
  body->SetDrag(-1);
  // NaN is false in every ordered comparison, so a plain "less than zero" test would let it
  // through.
  body->SetGravityScale(std::nanf(""));
  EXPECT_FLOAT_EQ(body->drag(), 0);
  EXPECT_FLOAT_EQ(body->gravityScale(), 1);
  // One warning for each refused call, and both settings keep their defaults.
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused"), 2);
}

}  // namespace
}  // namespace bloom::testing

// Colliders: shapes follow their object's scale, rotation and offset; polygon
// colliders trace sprites when added and are solid from outside and from
// inside their holes.

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/capsule_collider2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/physics/physics_test_support.h"

namespace bloom::testing {
namespace {

// A ball at rest has its centre one radius above the surface, so each expected height below is the
// surface plus this.
constexpr float kProbeRadius = 0.1f;

// One row of the table: how the object is scaled and turned, which collider it gets, and where a
// ball should come to rest. PrintTo is found through the argument's type and makes a failing case
// show its name instead of raw bytes.
struct ShapeCase {
  const char* name;
  Vec2 scale;
  float degrees;
  std::function<void(GameObject&)> addCollider;
  float probeX;       // where a small ball is dropped
  float expectedTop;  // the height of the surface it lands on
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ShapeFollowsTransform : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeFollowsTransform, BallLandsOnTheTransformedShape) {
  const ShapeCase& c = GetParam();
  GameObject* ground = scene().CreateObject("Shape");
  // The transform is set before the collider is added; a scale changed later has its own test
  // below.
  ground->transform().SetLocalScale({c.scale.x, c.scale.y, 1});
  ground->transform().SetRotation(Quat::FromEulerZDegrees(c.degrees));
  c.addCollider(*ground);
  GameObject* probe = Ball({c.probeX, 5}, kProbeRadius);
  Steps(150);
  EXPECT_NEAR(PositionOf(probe).y, c.expectedTop + kProbeRadius, 0.02f);
  // An unchanged x shows that the ball met a level surface. On a slope or a round end it would
  // roll away, and its height would say little about the shape.
  EXPECT_NEAR(PositionOf(probe).x, c.probeX, 0.02f) << "lands on a flat part";
}

void AddBox(GameObject& o) { o.AddComponent<BoxCollider2D>(); }
void AddSquarePolygon(GameObject& o) {
  auto* p = o.AddComponent<PolygonCollider2D>();
  p->SetPathCount(1);
  p->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
  p->SetOffset({0, 1});
}

// The box cases expect a 1 x 1 default box: scaled by 4 and 0.5 its top is at 0.25, and turned by
// 90 degrees the long side stands up and reaches 2. The circle's top at 1 is a radius of 0.5 times
// the larger scale, 2; the smaller scale would give 0.5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeFollowsTransform,
    ::testing::Values(ShapeCase{"ScaledBox", {4, 0.5f}, 0, AddBox, 1.5f, 0.25f},
                      ShapeCase{"ScaledRotatedBox", {4, 0.5f}, 90, AddBox, 0, 2},
                      ShapeCase{"CircleTakesTheLargerScale",
                                {2, 1},
                                0,
                                [](GameObject& o) { o.AddComponent<CircleCollider2D>(); },
                                0,
                                1},
                      ShapeCase{"ScaledCapsule",
                                {1, 2},
                                0,
                                [](GameObject& o) {
                                  // The height of 2 is doubled by the y scale to 4, so the top
                                  // lies at 2.
                                  o.AddComponent<CapsuleCollider2D>()->SetSize({1, 2});
                                },
                                0,
                                2},
                      ShapeCase{"LyingCapsule",
                                {1, 1},
                                0,
                                [](GameObject& o) {
                                  auto* c = o.AddComponent<CapsuleCollider2D>();
                                  // Lying down, the capsule is 4 long with round ends of radius
                                  // 0.5, so its flat top runs from x -1.5 to 1.5 and the probe at
                                  // 1.2 still lands on it.
                                  c->SetSize({4, 1});
                                  c->SetDirection(CapsuleDirection2D::Horizontal);
                                },
                                1.2f,
                                0.5f},
                      ShapeCase{"PolygonWithOffset", {1, 0.5f}, 0, AddSquarePolygon, 0.5f, 1},
                      ShapeCase{"RotatedEdgeWithOffset",
                                {1, 1},
                                180,
                                [](GameObject& o) {
                                  auto* e = o.AddComponent<EdgeCollider2D>();
                                  e->SetPoints({{-2, 0}, {2, 0}});
                                  // The offset turns with the object: 0.3 up becomes 0.3 down
                                  // after 180 degrees. The turn also swaps the two ends, so the
                                  // ball meets the side of the edge that faced down before.
                                  e->SetOffset({0, 0.3f});
                                },
                                1,
                                -0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, ScaleChangedAtRunTimeRebuildsTheShape) {
  GameObject* ground = StaticBox({0, 0}, {2, 1});
  GameObject* ball = Ball({0, 1});
  Steps(100);
  // The box top is at 0.5 and the ball's radius is 0.25. The first rest is asserted because the
  // second half of the test means nothing unless the ball lies on the box.
  ASSERT_NEAR(PositionOf(ball).y, 0.75f, 0.02f);
  // The new top is at 1.5, above the resting ball's centre at 0.75. The rebuilt box therefore
  // swallows the ball and has to push it out upwards, to 1.5 + 0.25.
  ground->transform().SetLocalScale({1, 3, 1});
  Steps(100);
  EXPECT_NEAR(PositionOf(ball).y, 1.75f, 0.02f);
}

// 64 x 32 pixels at 16 per unit: a 4 x 2 unit frame with a 2 x 1 unit hole in the middle.
std::shared_ptr<Sprite> FrameSprite() {
  // The picture is solid except for columns 16 to 47 and rows 8 to 23, a hole of 32 x 16 pixels.
  auto texture = MakePicture(64, 32, [](int x, int y) { return !(x >= 16 && x < 48 && y >= 8 && y < 24); });
  return FullSprite(texture, 16);
}

// The sprite is in place before the object is returned, because a polygon collider added by the
// caller traces it at that moment.
GameObject* ShowSprite(Scene& scene, std::shared_ptr<Sprite> sprite, const char* name = "Picture") {
  GameObject* o = scene.CreateObject(name);
  o->AddComponent<SpriteRenderer>()->SetSprite(std::move(sprite));
  return o;
}

// The box starts inside out, with the low corner above the high one, so the first point sets both.
// The result holds the low corner, then width and height. The path must have at least one point,
// or the size comes out negative.
Rect BoundsOf(const std::vector<Vec2>& path) {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (Vec2 p : path) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST_F(ColliderTest, PolygonAddedToASpriteIsTracedAtOnceInLocalUnits) {
  GameObject* o = ShowSprite(scene(), FrameSprite());
  auto* polygon = o->AddComponent<PolygonCollider2D>();
  // The outer outline comes first and the hole second. No step has run yet, so the tracing must
  // have happened as the component was added.
  ASSERT_EQ(polygon->pathCount(), 2);
  EXPECT_EQ(BoundsOf(polygon->GetPath(0)), (Rect{-2, -1, 4, 2}));
  EXPECT_EQ(BoundsOf(polygon->GetPath(1)), (Rect{-1, -0.5f, 2, 1}));

  GameObject* blank =
      ShowSprite(scene(), FullSprite(MakePicture(64, 32, [](int, int) { return false; }), 16));
  // With no solid pixel there is nothing to trace, and the collider falls back to a regular
  // pentagon.
  auto* pentagon = blank->AddComponent<PolygonCollider2D>();
  ASSERT_EQ(pentagon->pathCount(), 1);
  // 64 pixels at 16 per unit are 4 units, so the radius is half of that, 2.
  const float r = 64 / (2 * 16.0f);
  EXPECT_TRUE(NearlyEqual(pentagon->GetPath(0)[0], Vec2{0, r}));
  // The corners go counter-clockwise from the top: the second lies at 90 + 72 = 162 degrees, whose
  // cosine is -0.951 and sine 0.309.
  EXPECT_TRUE(NearlyEqual(pentagon->GetPath(0)[1], Vec2{-0.9510565f * r, 0.309017f * r}));
}

TEST_F(ColliderTest, PathsGivenByContentWinOverTracing) {
  GameObject* o = ShowSprite(scene(), FrameSprite());
  // The component is made on its own and given its settings before it joins the object, so its
  // paths are already there at the moment when tracing would take place.
  std::unique_ptr<Component> made = ComponentRegistry::Get().Create("PolygonCollider2D");
  ASSERT_TRUE(made);
  LoadContext context("test");
  // The braces nest as a list of paths, each a list of points, each a pair of numbers: here one
  // path with three points.
  ASSERT_TRUE(LoadSettings(*made, {{"paths", {{{0, 0}, {1, 0}, {0, 1}}}}}, context));
  // The object takes over ownership; the raw pointer is only for looking at the component.
  auto* polygon = static_cast<PolygonCollider2D*>(o->AttachComponent(std::move(made)));
  ASSERT_EQ(polygon->pathCount(), 1);
  EXPECT_EQ(polygon->GetPath(0), (std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}}));
}

class SolidFromEverySide : public PhysicsTest, public ::testing::WithParamInterface<StaticPolygonShapes> {};

TEST_P(SolidFromEverySide, BallsRestOnTheFrameAndInsideItsHole) {
  // The way static polygons are built is chosen before the collider exists, so its shapes are made
  // that way from the start.
  world().SetStaticPolygonShapes(GetParam());
  ShowSprite(scene(), FrameSprite())->AddComponent<PolygonCollider2D>();
  GameObject* above = Ball({1.5f, 2}, kProbeRadius);
  // This ball starts inside the hole, which spans x -1 to 1 and y -0.5 to 0.5, and must be held by
  // the hole's lower edge. The other one meets the frame from outside, at its top edge at y 1.
  GameObject* inHole = Ball({0.3f, 0.3f}, kProbeRadius);
  Steps(150);
  EXPECT_NEAR(PositionOf(above).y, 1 + kProbeRadius, 0.02f);
  EXPECT_NEAR(PositionOf(inHole).y, -0.5f + kProbeRadius, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(StaticShapes, SolidFromEverySide,
                         ::testing::Values(StaticPolygonShapes::ConvexPieces, StaticPolygonShapes::ChainLoops,
                                           StaticPolygonShapes::TwoSidedEdges),
                         [](const auto& info) {
                           switch (info.param) {
                             case StaticPolygonShapes::ConvexPieces:
                               return std::string("ConvexPieces");
                             case StaticPolygonShapes::ChainLoops:
                               return std::string("ChainLoops");
                             default:
                               return std::string("TwoSidedEdges");
                           }
                         });

TEST_F(ColliderTest, TracedPolygonOnADynamicBodyHasMassAndFalls) {
  StaticBox({0, -5}, {20, 1});
  GameObject* o = ShowSprite(scene(), FrameSprite(), "Crate");
  o->AddComponent<Rigidbody2D>();
  o->AddComponent<PolygonCollider2D>();
  auto* body = o->GetComponent<Rigidbody2D>();
  // The frame covers 8 square units less 2 for the hole. A mass of 6 therefore means a density of
  // 1 and a hole that weighs nothing.
  EXPECT_NEAR(body->mass(), 4 * 2 - 2 * 1, 0.05f) << "the frame without its hole";
  Steps(150);
  // The ground's top is at -5 + 0.5 = -4.5, and the crate reaches 1 unit below its centre.
  EXPECT_NEAR(PositionOf(o).y, -4.5f + 1, 0.03f) << "rests on the ground";
}

TEST_F(ColliderTest, BadShapesAreLeftOutWithAWarning) {
  LogCapture log;
  GameObject* o = scene().CreateObject("Bad");
  // Each collider is bad in its own way: a negative radius, a box without width, a direction
  // outside the enum, a point that is not a number, and a one-point path set at index 3.
  o->AddComponent<CircleCollider2D>()->SetRadius(-1);
  o->AddComponent<BoxCollider2D>()->SetSize({0, 1});
  o->AddComponent<CapsuleCollider2D>()->SetDirection(static_cast<CapsuleDirection2D>(7));
  o->AddComponent<EdgeCollider2D>()->SetPoints({{0, 0}, {std::nanf(""), 0}});
  auto* polygon = o->AddComponent<PolygonCollider2D>();
  polygon->SetPath(3, {{0, 0}});
  Steps(1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "CircleCollider2D"), 1) << "one warning per bad collider";
  EXPECT_EQ(log.Count(LogLevel::Warning, "BoxCollider2D"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "CapsuleCollider2D"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "EdgeCollider2D"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "PolygonCollider2D"), 1);
  // The ball is dropped over the object's origin, where a shape built in spite of its warning
  // would catch it.
  GameObject* ball = Ball({0, 2});
  Steps(50);
  EXPECT_LT(PositionOf(ball).y, 0) << "nothing to land on";
}

// A piece whose corners p3, p0, p1 lie on one line of slope 1/3 but, after
// float rounding of the pivot, not exactly: Box2D's hull wrap goes round in
// circles on it and aborts (found by the shape fuzz test, seed 1592). The
// straight corner is left out and the rest is a solid triangle.
const std::vector<Vec2> kNearlyStraightQuad{{0.0371734127f, 0.0074005886f},
                                            {0.0521734133f, 0.012400589f},
                                            {0.0171734132f, 0.0174005888f},
                                            {0.00717341388f, -0.00259941095f}};

TEST_F(ColliderTest, PieceWithANearlyStraightCornerIsTakenWithoutIt) {
  // One pass puts the piece on a dynamic body and the other makes it a static, turned shape. Only
  // the dynamic pass has a mass to compare; the static one shows that the step completes.
  for (const bool dynamic : {true, false}) {
    GameObject* o = scene().CreateObject("Sliver");
    o->transform().SetPosition({-48.7f, -3.38f, 0});
    o->transform().SetRotation(Quat::FromEulerZDegrees(dynamic ? 0 : 157.052f));
    auto* body = dynamic ? o->AddComponent<Rigidbody2D>() : nullptr;
    auto* polygon = o->AddComponent<PolygonCollider2D>();
    polygon->SetPathCount(1);
    polygon->SetPath(0, kNearlyStraightQuad);
    Steps(1);
    // The triangle p1, p2, p3 covers the whole quad: p0 lies on its side.
    const float area = 0.5f * std::abs((0.0171734132f - 0.0521734133f) * (-0.00259941095f - 0.012400589f) -
                                       (0.0174005888f - 0.012400589f) * (0.00717341388f - 0.0521734133f));
    // The area is half of 0.035 x 0.015 + 0.005 x 0.045, so 0.000375. The tolerance is a share of
    // it, since a fixed one such as 0.02 would accept even a mass of 0.
    if (body) {
      EXPECT_NEAR(body->mass(), area, area * 0.01f);
    }
    // The object is removed so that the second pass starts without the first piece in the same
    // place.
    engine.DestroyImmediate(o);
  }
}

TEST_F(ColliderTest, PiecesTheScaleMakesTooThinAreLeftOutWithAWarning) {
  LogCapture log;
  GameObject* o = scene().CreateObject("Flat");
  // The unit square becomes 1 wide and only 0.00001 high, although its points are fine before
  // scaling.
  o->transform().SetLocalScale({1, 1e-5f, 1});
  o->AddComponent<Rigidbody2D>();
  auto* polygon = o->AddComponent<PolygonCollider2D>();
  polygon->SetPathCount(1);
  polygon->SetPath(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  Steps(1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "PolygonCollider2D"), 1);
  EXPECT_EQ(o->GetComponent<Rigidbody2D>()->mass(), 0) << "no shape on the body";
}

}  // namespace
}  // namespace bloom::testing

namespace bloom::testing {
namespace {

TEST_F(ColliderTest, CollidersBeyondTheBoundPerObjectStayOutWithAWarning) {
  LogCapture log;
  GameObject* o = scene().CreateObject("Crowded");
  // This fills the object exactly up to its bound. The boxes start at x 100, far from where the
  // ball falls, so none of them can stop it.
  for (int i = 0; i < kMaxCollidersPerObject; ++i) {
    auto* box = o->AddComponent<BoxCollider2D>();
    box->SetSize({0.1f, 0.1f});
    box->SetOffset({100.0f + i, 0});
  }
  // The one under the ball comes after the bound.
  o->AddComponent<BoxCollider2D>()->SetSize({4, 1});
  GameObject* ball = Ball({0, 2});
  Steps(60);
  EXPECT_EQ(log.Count(LogLevel::Warning, "the most it may have"), 1);
  EXPECT_LT(PositionOf(ball).y, 0) << "the collider past the bound is not in the world";
}

TEST_F(ColliderTest, PolygonPathsAndPointsAreBoundedWithAWarning) {
  LogCapture log;
  GameObject* o = scene().CreateObject("Hostile");
  auto* polygon = o->AddComponent<PolygonCollider2D>();
  // 2 to the power of 30 is far above the bound. The count is cut down to the bound, not refused,
  // and this is reported once.
  polygon->SetPathCount(1 << 30);
  EXPECT_EQ(polygon->pathCount(), PolygonCollider2D::kMaxPaths);
  EXPECT_EQ(log.Count(LogLevel::Warning, "path count"), 1);

  std::vector<Vec2> circle;
  // This makes one point more than a path may have. The angle stops one step short of a full turn,
  // so the first point is not repeated.
  for (int i = 0; i < PolygonCollider2D::kMaxPointsPerPath + 1; ++i) {
    const float a = 2 * kPi * i / (PolygonCollider2D::kMaxPointsPerPath + 1);
    circle.push_back({std::cos(a), std::sin(a)});
  }
  polygon->SetPathCount(2);
  polygon->SetPath(0, circle);
  // The second path is valid, a slab with its top at -2. It must stay solid although its neighbour
  // is refused.
  polygon->SetPath(1, {{-2, -3}, {2, -3}, {2, -2}, {-2, -2}});
  GameObject* ball = Ball({0, 2});
  GameObject* lower = Ball({0, -1.5f});
  Steps(60);
  EXPECT_EQ(log.Count(LogLevel::Warning, "it is left empty"), 1);
  // Both balls fall at x 0. The lower one rests with its centre at -1.75, and the upper one can
  // come to lie on it at about -1.25, which is why the limit is -1 and not the slab's top.
  EXPECT_LT(PositionOf(ball).y, -1) << "the path with too many points is not solid";
  EXPECT_GT(PositionOf(lower).y, -2) << "the other path is";
}

}  // namespace
}  // namespace bloom::testing

// Cut shapes: the circle cutter's outline in its own frame, the capsule it
// becomes over a segment, the pointed variants, and the debug view.

#include "game/input/cut_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/input/circle_cut_polygon.h"
#include "game/input/pointed_cut_polygons.h"
#include "game/input/test_cut_polygon.h"
#include "tests/game/input/input_test_support.h"

namespace inputtest {
namespace {

using bloom::Vec2;

double Distance(Vec2 a, Vec2 b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

TEST(CircleCutPolygon, GameCutterHasSixtyPointsRoundTheCircle) {
  const game::CircleCutPolygon circle(1, 30);
  ASSERT_EQ(circle.basePoints.size(), 60u);
  ASSERT_EQ(circle.outPoints.size(), 60u);
  struct Named {
    int index;
    Vec2 point;
  };
  const Named named[] = {
      {0, {0, 1}},   {1, {0.1081f, 0.9941f}}, {14, {0.9985f, 0.0541f}},   {15, {0.9985f, -0.0541f}},
      {29, {0, -1}}, {30, {0, -1}},           {31, {-0.1081f, -0.9941f}}, {59, {0, 1}}};
  for (const Named& n : named) {
    SCOPED_TRACE("point " + std::to_string(n.index));
    EXPECT_NEAR(circle.basePoints[n.index].x, n.point.x, 1e-4);
    EXPECT_NEAR(circle.basePoints[n.index].y, n.point.y, 1e-4);
  }
  EXPECT_EQ(circle.basePoints[30], circle.basePoints[29]);  // the bottom's copy is exact
  EXPECT_LT(Distance(circle.basePoints[59], circle.basePoints[0]), 1e-6);
  // Every point lies on the circle, 180/29 degrees after the one before (the copy aside).
  const double step = std::numbers::pi / 29;
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(Distance(circle.basePoints[i], {0, 0}), 1, 1e-6);
    const int along = i < 30 ? i : i - 1;
    const double expected = std::numbers::pi / 2 - along * step;
    EXPECT_NEAR(circle.basePoints[i].x, std::cos(expected), 1e-5);
    EXPECT_NEAR(circle.basePoints[i].y, std::sin(expected), 1e-5);
  }
}

struct SegmentCase {
  const char* name;
  float radius;
  Vec2 from, to;
  double angle;  // radians
};

class CircleOverSegment : public ::testing::TestWithParam<SegmentCase> {};

// The front half circle lies round the segment's end and faces forward; the
// bottom copy and the rear half lie round its start and face back; the two
// joining edges run parallel to the segment, one radius to each side.
TEST_P(CircleOverSegment, BecomesACapsuleRoundTheSegment) {
  const SegmentCase& c = GetParam();
  game::CircleCutPolygon circle(c.radius, 30);
  circle.Update(c.from, c.to);
  EXPECT_NEAR(circle.angle, c.angle, 1e-6);
  const double dx = std::cos(c.angle), dy = std::sin(c.angle);
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    const bool front = i < 30;
    const Vec2 centre = front ? c.to : c.from;
    const Vec2 p = circle.outPoints[i];
    EXPECT_NEAR(Distance(p, centre), c.radius, 2e-5 * c.radius);
    const double forward = (p.x - centre.x) * dx + (p.y - centre.y) * dy;
    if (front)
      EXPECT_GE(forward, -1e-5);
    else
      EXPECT_LE(forward, 1e-5);
  }
  // Lower edge 29 -> 30 and upper edge 59 -> 0: one radius right and left of the segment.
  auto side = [&](Vec2 p) { return (p.x - c.from.x) * -dy + (p.y - c.from.y) * dx; };
  EXPECT_NEAR(side(circle.outPoints[29]), -c.radius, 1e-5);
  EXPECT_NEAR(side(circle.outPoints[30]), -c.radius, 1e-5);
  EXPECT_NEAR(side(circle.outPoints[59]), c.radius, 1e-5);
  EXPECT_NEAR(side(circle.outPoints[0]), c.radius, 1e-5);
}

const SegmentCase kSegments[] = {
    {"AlongX", 1, {0, 0}, {2, 0}, 0},
    {"Upwards", 1, {0, 0}, {0, 2}, std::numbers::pi / 2},
    {"BackwardsAndDown", 0.5f, {3, 1}, {1, -1}, -3 * std::numbers::pi / 4},
    {"ZeroLengthIsAPlainCircle", 2, {1.5f, -0.5f}, {1.5f, -0.5f}, 0},
};
INSTANTIATE_TEST_SUITE_P(CutPolygon, CircleOverSegment, ::testing::ValuesIn(kSegments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CircleCutPolygon, AlongXTheStraightEdgesRunAtPlusAndMinusOne) {
  game::CircleCutPolygon circle(1, 30);
  circle.Update({0, 0}, {2, 0});
  EXPECT_NEAR(circle.outPoints[29].x, 2, 1e-6);
  EXPECT_NEAR(circle.outPoints[30].x, 0, 1e-6);
  EXPECT_NEAR(circle.outPoints[59].x, 0, 1e-6);
  EXPECT_NEAR(circle.outPoints[0].x, 2, 1e-6);
  EXPECT_NEAR(circle.outPoints[29].y, -1, 1e-6);
  EXPECT_NEAR(circle.outPoints[0].y, 1, 1e-6);
}

TEST(CutPolygon, GetPointsRefillsTheSameListWithFreshPoints) {
  game::CircleCutPolygon circle(1, 30);
  circle.Update({0, 0}, {1, 0});
  game::PointList& first = circle.GetPoints();
  ASSERT_EQ(first.size(), 60u);
  EXPECT_DOUBLE_EQ(first[0]->x, circle.outPoints[0].x);
  EXPECT_DOUBLE_EQ(first[0]->y, circle.outPoints[0].y);
  const game::PointList kept = first;  // what a cut polygon holds on to
  const game::Vector2D keptFront = *kept[15];

  circle.Update({5, 5}, {5, 7});
  game::PointList& second = circle.GetPoints();
  EXPECT_EQ(&second, &first);
  ASSERT_EQ(second.size(), 60u);
  EXPECT_DOUBLE_EQ(second[15]->x, circle.outPoints[15].x);
  EXPECT_DOUBLE_EQ(second[15]->y, circle.outPoints[15].y);
  // The points handed out before are not touched by the refill.
  EXPECT_EQ(kept[15]->x, keptFront.x);
  EXPECT_EQ(kept[15]->y, keptFront.y);
  EXPECT_NE(kept[15], second[15]);
}

struct PointedCase {
  const char* name;
  std::vector<Vec2> outline;  // after Update((0, 0), (2, 0)) with width 1
};

class PointedShapes : public ::testing::TestWithParam<PointedCase> {};

TEST_P(PointedShapes, StretchTheirBackEdgeOverTheSegment) {
  std::unique_ptr<game::CutPolygon> shape;
  if (std::string(GetParam().name) == "Crystal")
    shape = std::make_unique<game::CrystalCutPolygon>(1);
  else
    shape = std::make_unique<game::TriangleCutPolygon>(1);
  shape->Update({0, 0}, {2, 0});
  ASSERT_EQ(shape->outPoints.size(), GetParam().outline.size());
  for (size_t i = 0; i < GetParam().outline.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(shape->outPoints[i].x, GetParam().outline[i].x, 1e-6);
    EXPECT_NEAR(shape->outPoints[i].y, GetParam().outline[i].y, 1e-6);
  }
}

// Tip on the segment's end, back edge half a width behind the segment's start.
const PointedCase kPointed[] = {
    {"Crystal", {{2, 0}, {1.5f, -1}, {-0.5f, -1}, {-0.5f, 0}, {-0.5f, 1}, {1.5f, 1}}},
    {"Triangle", {{2, 0}, {1.5f, -1}, {-0.5f, -1}, {-0.5f, 1}, {1.5f, 1}}},
};
INSTANTIATE_TEST_SUITE_P(CutPolygon, PointedShapes, ::testing::ValuesIn(kPointed),
                         [](const auto& info) { return std::string(info.param.name); });

class TestCutPolygonView : public InputSceneTest {
 protected:
  std::vector<bloom::Handle<bloom::GameObject>> Markers(const std::string& prefix, int count) {
    std::vector<bloom::Handle<bloom::GameObject>> out;
    for (int i = 0; i < count; ++i) out.emplace_back(CreateObject(prefix + std::to_string(i)));
    return out;
  }
};

TEST_F(TestCutPolygonView, MarksTheBasePointsAndOnRequestThePlacedOnes) {
  auto* view = CreateObject("View")->AddComponent<game::TestCutPolygon>();
  view->width = 1;
  view->pointsBase = Markers("Base", 8);
  view->pointsOut = Markers("Out", 8);
  view->from = CreateObject("From");
  view->to = CreateObject("To");
  view->to->transform().SetPosition({0, 2, 0});
  Frames();

  const double degrees[] = {90, 30, -30, -90, -90, -150, -210, -270};
  auto expectAt = [](const bloom::GameObject& marker, double degrees, Vec2 centre) {
    const bloom::Vec3 p = marker.transform().position();
    EXPECT_NEAR(p.x, centre.x + std::cos(degrees * std::numbers::pi / 180), 1e-5);
    EXPECT_NEAR(p.y, centre.y + std::sin(degrees * std::numbers::pi / 180), 1e-5);
    EXPECT_EQ(p.z, 0);
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("marker " + std::to_string(i));
    expectAt(*view->pointsBase[i], degrees[i], {0, 0});
    EXPECT_EQ(view->pointsOut[i]->transform().position(), bloom::Vec3());  // not drawn yet
  }

  view->drawOut = true;
  Frames();
  EXPECT_FALSE(view->drawOut);
  EXPECT_NEAR(view->angle, 90, 1e-4);
  // Turned a quarter up: the front half round the segment's end, the rear half round its start.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("out marker " + std::to_string(i));
    expectAt(*view->pointsOut[i], degrees[i] + 90, i < 4 ? Vec2(0, 2) : Vec2(0, 0));
  }
}

}  // namespace
}  // namespace inputtest

// Segment intersection and the point-in-polygon count, with their edge cases.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon2d.h"

namespace game {
namespace {

Polygon2D MakePolygon(std::initializer_list<Vector2D> points) {
  Polygon2D polygon;
  for (const Vector2D& p : points) polygon.AddPoint(MakePoint(p.x, p.y));
  return polygon;
}

Pair2D MakePair(Vector2D a, Vector2D b) { return Pair2D(MakePoint(a.x, a.y), MakePoint(b.x, b.y)); }

struct SegmentCase {
  // Becomes part of the test's name, so it has to be unique in its suite and keep to letters and
  // digits.
  std::string name;
  Vector2D a0, a1, b0, b1;
  // Empty when the segments do not meet.
  std::optional<Vector2D> expected;
};

class SegmentIntersectionTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentIntersectionTest, MeetsWhereExpected) {
  const SegmentCase& c = GetParam();
  const Pair2D lineA = MakePair(c.a0, c.a1), lineB = MakePair(c.b0, c.b1);
  const Vector2DRef hit = Math2D::GetPointLineIntersectLine(lineA, lineB);
  // The yes-or-no query and the one returning a point must agree; the latter reports a miss as
  // null.
  EXPECT_EQ(Math2D::LineIntersectLine(lineA, lineB), c.expected.has_value());
  ASSERT_EQ(hit != nullptr, c.expected.has_value());
  if (hit) {
    EXPECT_DOUBLE_EQ(hit->x, c.expected->x);
    EXPECT_DOUBLE_EQ(hit->y, c.expected->y);
  }
}

// Ends count as part of a segment, so a shared end point is a hit. Collinear segments are a miss
// even where they overlap, since they have no single crossing point. In LinesMeetPastAnEnd the
// lines cross at (2, 0), twice the length of the first segment.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentIntersectionTest,
    ::testing::Values(SegmentCase{"Crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, Vector2D(1, 0)},
                      SegmentCase{"TouchingEnds", {0, 0}, {1, 0}, {1, 0}, {1, 1}, Vector2D(1, 0)},
                      SegmentCase{"EndOnInterior", {0, 0}, {2, 0}, {1, 0}, {1, 3}, Vector2D(1, 0)},
                      SegmentCase{"Parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, std::nullopt},
                      SegmentCase{"CollinearOverlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, std::nullopt},
                      SegmentCase{"LinesMeetPastAnEnd", {0, 0}, {1, 0}, {2, -1}, {2, 1}, std::nullopt},
                      // |cross product| = 0.00005: short segments never meet, whatever the angle.
                      SegmentCase{
                          "TooShort", {0, 0}, {0.005, 0}, {0.002, -0.005}, {0.002, 0.005}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct PointCase {
  std::string name;
  Vector2D point;
  bool inside;
};

class PointInSquareTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInSquareTest, SameAnswerInEitherWinding) {
  const PointCase& c = GetParam();
  // The same four corners in exactly reversed order, so only the direction of travel differs
  // between the two answers.
  const Polygon2D counterClockwise = MakePolygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const Polygon2D clockwise = MakePolygon({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  EXPECT_EQ(Math2D::PointInPoly(c.point, counterClockwise), c.inside);
  EXPECT_EQ(Math2D::PointInPoly(c.point, clockwise), c.inside);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Right shares its y with the inside of the square and Below its x, so a check of one axis alone
// would fail. NaN and infinite coordinates count as outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointInSquareTest,
    ::testing::Values(PointCase{"Centre", {0.5, 0.5}, true}, PointCase{"NearCorner", {0.999, 0.001}, true},
                      PointCase{"Right", {2, 0.5}, false}, PointCase{"Below", {0.5, -0.5}, false},
                      PointCase{"Diagonal", {-1, -1}, false}, PointCase{"NotANumber", {kNaN, 0.5}, false},
                      PointCase{"Infinite", {0.5, kInf}, false}),
    [](const auto& info) { return info.param.name; });

TEST(PointInPolyTest, ConcaveNotchIsOutside) {
  // A U shape open at the top: the notch between the arms is outside.
  const Polygon2D u = MakePolygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  // One point in each arm and one in the base. The last point, between the arms, lies within the
  // bounds of the outline, so a box test would wrongly accept it.
  EXPECT_TRUE(Math2D::PointInPoly({0.5, 2.5}, u));
  EXPECT_TRUE(Math2D::PointInPoly({2.5, 2.5}, u));
  EXPECT_TRUE(Math2D::PointInPoly({1.5, 0.5}, u));
  EXPECT_FALSE(Math2D::PointInPoly({1.5, 2}, u));
}

TEST(PointInPolyTest, FewerThanThreePointsContainNothing) {
  // The point lies on the segment itself, and in the next check on the only vertex; neither counts
  // as inside.
  EXPECT_FALSE(Math2D::PointInPoly({0.5, 0}, MakePolygon({{0, 0}, {1, 0}})));
  EXPECT_FALSE(Math2D::PointInPoly({0, 0}, MakePolygon({{0, 0}})));
  EXPECT_FALSE(Math2D::PointInPoly({0, 0}, Polygon2D()));
}

TEST(PointInPolyTest, PointsInAHoleAreOutsideThePolygon) {
  Polygon2D square = MakePolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const Polygon2D hole = MakePolygon({{1, 1}, {2, 1}, {2, 2}, {1, 2}});
  square.AddHole(hole);

  // (1.5, 1.5) is inside both the outline and the hole, and the hole wins. (5, 5) is outside
  // because the outline already excludes it.
  EXPECT_FALSE(square.PointInPoly({1.5, 1.5}));
  EXPECT_TRUE(square.PointInPoly({3, 3}));
  EXPECT_FALSE(square.PointInPoly({5, 5}));
  // The outline test alone ignores holes.
  EXPECT_TRUE(Math2D::PointInPoly({1.5, 1.5}, square));

  const std::optional<Polygon2D> found = square.PointInHole({1.5, 1.5});
  ASSERT_TRUE(found.has_value());
  // The returned polygon shares its point list with the hole, so moving its points would move the
  // hole too.
  EXPECT_EQ(found->pointsList, hole.pointsList);
  EXPECT_FALSE(square.PointInHole({3, 3}).has_value());
}

TEST(BoundsTest, OutlineBoundsAndEmptyOutline) {
  const bloom::Rect bounds = MakePolygon({{-1, 2}, {3, -4}, {0.5, 5}}).GetBounds();
  // The last two values are sizes: 3 - (-1) = 4 and 5 - (-4) = 9.
  EXPECT_EQ(bounds, (bloom::Rect{-1, -4, 4, 9}));
  // An empty outline gives a huge, far-off rectangle rather than a zero one, so a zero size cannot
  // be used to detect it.
  EXPECT_EQ(Polygon2D().GetBounds(), (bloom::Rect{1e10f, 1e10f, 2e10f, 2e10f}));
}

}  // namespace
}  // namespace game

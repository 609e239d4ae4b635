// Building, moving, turning and measuring polygons; shared points and lists.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/terrain/geometry/pair2d.h"
#include "game/terrain/geometry/polygon2d.h"

namespace game {
namespace {

// Copies the values, so the result stays put when shared points move later.
std::vector<Vector2D> Coordinates(const Polygon2D& polygon) {
  std::vector<Vector2D> out;
  for (const Vector2DRef& p : polygon.points()) out.push_back(*p);
  return out;
}

// The default tolerance of 0 demands exact coordinates; callers pass one where trigonometry or
// single precision rounds.
void ExpectPoints(const Polygon2D& polygon, const std::vector<Vector2D>& expected, double tolerance = 0) {
  const std::vector<Vector2D> actual = Coordinates(polygon);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
  }
}

Polygon2D MakePolygon(const std::vector<Vector2D>& points) {
  Polygon2D polygon;
  for (const Vector2D& p : points) polygon.AddPoint(MakePoint(p.x, p.y));
  return polygon;
}

TEST(PolygonShapeTest, RectangleIsCounterClockwiseFromLowerLeft) {
  // The argument holds half extents, so {2, 1} makes a rectangle 4 wide and 2 high.
  const Polygon2D rect = Polygon2D::CreateFromRect({2, 1});
  ExpectPoints(rect, {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}});
  EXPECT_FALSE(rect.IsClockwise());
}

TEST(PolygonShapeTest, PolygonsShareTheListsTheyAreMadeFrom) {
  auto list = std::make_shared<PointList>();
  const Polygon2D fromList(list);
  EXPECT_EQ(fromList.pointsList, list);
  Polygon2D copy = fromList;
  // Copying a polygon copies the pointer to its list, not the points, so a point added through the
  // copy shows up in fromList as well, even though that is const.
  copy.AddPoint(1.0f, 2.0f);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(fromList.points().size(), 1u);

  // Points are shared too: moving one moves it for every holder.
  Pair2D edge(list->front(), MakePoint(0, 0));
  list->front()->Inc(1, 1);
  EXPECT_EQ(edge.A->x, 2);
  EXPECT_EQ(edge.A->y, 3);
}

TEST(PolygonShapeTest, EdgeListsStartWithTheClosingEdge) {
  const Polygon2D tri = MakePolygon({{0, 0}, {1, 0}, {0, 1}});
  // Edge i ends at point i: edge 0 runs from point 2 to point 0, and edge 2 from point 1 to point
  // 2. The open form drops the closing edge, so its first edge starts at point 0.
  const std::vector<Pair2D> closed = Pair2D::GetList(tri.points());
  ASSERT_EQ(closed.size(), 3u);
  EXPECT_EQ(closed[0].A, tri.points()[2]);
  EXPECT_EQ(closed[0].B, tri.points()[0]);
  EXPECT_EQ(closed[2].A, tri.points()[1]);
  EXPECT_EQ(closed[2].B, tri.points()[2]);

  const std::vector<Pair2D> open = Pair2D::GetList(tri.points(), false);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].A, tri.points()[0]);
  EXPECT_TRUE(Pair2D::GetList({}).empty());
}

TEST(PolygonShapeTest, VertexTriplesWrapAndFindRepeatedPointsByIdentity) {
  const Vector2DRef a = MakePoint(0, 0), b = MakePoint(1, 0), c = MakePoint(1, 1);
  const Vector2DRef twin = MakePoint(1, 0);  // same place as b, another point
  const std::vector<DoublePair2D> triples = DoublePair2D::GetList({a, b, c, b, twin});
  ASSERT_EQ(triples.size(), 5u);
  EXPECT_EQ(triples[0].A, twin);
  EXPECT_EQ(triples[0].C, b);
  // The second b takes the neighbours of the first one.
  EXPECT_EQ(triples[3].A, a);
  EXPECT_EQ(triples[3].C, c);
  EXPECT_EQ(triples[4].A, b);
  EXPECT_EQ(triples[4].C, a);
}

TEST(PolygonShapeTest, OffsetMovesThePolygonItselfAndItsHoles) {
  Polygon2D square = MakePolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  square.AddHole(MakePolygon({{1, 1}, {2, 1}, {2, 2}}));
  // The move happens in place: the result shares its point lists with the source, down to the
  // hole, whose (1, 1) becomes (11, 0) in both. A caller that still needs the old positions has to
  // copy the points first.
  const Polygon2D moved = square.ToOffset({10, -1});
  EXPECT_EQ(moved.pointsList, square.pointsList);
  ExpectPoints(square, {{10, -1}, {14, -1}, {14, 3}, {10, 3}});
  ASSERT_EQ(moved.holes().size(), 1u);
  ExpectPoints(moved.holes()[0], {{11, 0}, {12, 0}, {12, 1}});
  EXPECT_EQ(moved.holes()[0].pointsList, square.holes()[0].pointsList);
}

TEST(PolygonShapeTest, RotationAndScaleMakeNewSinglePrecisionPolygonsWithoutHoles) {
  Polygon2D source = MakePolygon({{1, 0}, {1, 1}});
  source.AddHole(MakePolygon({{0.1, 0.1}, {0.2, 0.1}, {0.2, 0.2}}));

  // Positive angles turn counter-clockwise: (1, 0) goes to (0, 1).
  const Polygon2D turned = source.ToRotation(std::numbers::pi_v<float> / 2);
  ExpectPoints(turned, {{0, 1}, {-1, 1}}, 1e-6);
  EXPECT_TRUE(turned.holes().empty());
  const Polygon2D scaled = source.ToScale({2, 3});
  ExpectPoints(scaled, {{2, 0}, {2, 3}}, 1e-6);
  EXPECT_TRUE(scaled.holes().empty());
  for (const Polygon2D* result : {&turned, &scaled})
    for (const Vector2D& p : Coordinates(*result)) {
      // A value equal to its own float conversion carries no more than single precision.
      EXPECT_EQ(p.x, static_cast<float>(p.x));
      EXPECT_EQ(p.y, static_cast<float>(p.y));
    }

  // Unlike ToOffset, neither call has touched the source.
  ExpectPoints(source, {{1, 0}, {1, 1}});
  // Relative to the pivot (1, 1), the first point is (0, -1). Half a turn makes that (0, 1), hence
  // (1, 2); doubling makes it (0, -2), hence (1, -1). The pivot itself stays.
  ExpectPoints(source.ToRotation(std::numbers::pi_v<float>, {1, 1}), {{1, 2}, {1, 1}}, 1e-6);
  ExpectPoints(source.ToScale({2, 2}, {1, 1}), {{1, -1}, {1, 1}}, 1e-6);
}

TEST(PolygonShapeTest, NormalizeMakesOutlineAndHolesClockwise) {
  Polygon2D square = MakePolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  square.AddHole(MakePolygon({{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
  // Already clockwise, unlike the outline and the first hole, so normalizing must leave its
  // winding alone.
  square.AddHole(MakePolygon({{3, 3}, {3, 3.5}, {3.5, 3.5}}));
  // Copies the pointers beforehand, so the check below shows that the same points are kept in
  // reversed order.
  const PointList counterClockwise = square.points();
  ASSERT_FALSE(square.IsClockwise());

  square.Normalize();
  EXPECT_TRUE(square.IsClockwise());
  EXPECT_EQ(square.points().front(), counterClockwise.back());
  for (const Polygon2D& hole : square.holes()) EXPECT_TRUE(hole.IsClockwise());
}

TEST(PolygonShapeTest, AreaTakesTheHolesOut) {
  Polygon2D square = MakePolygon({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
  EXPECT_DOUBLE_EQ(square.GetArea(), 4);
  square.AddHole(MakePolygon({{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}}));
  // The outline's 4 less the 1 by 1 hole.
  EXPECT_DOUBLE_EQ(square.GetArea(), 3);
  EXPECT_DOUBLE_EQ(MakePolygon({{0, 0}, {1, 0}, {2, 0}}).GetArea(), 0);
}

TEST(VectorTest, PushAtanAndDistance) {
  Vector2D p(1, 1);
  p.Push(std::numbers::pi / 2, 2);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_DOUBLE_EQ(p.y, 3);
  p.Push(0, 1, {3, 5});
  EXPECT_NEAR(p.x, 4, 1e-12);
  // The angle points from the second argument to the first: from (1, 0) to (0, 0) is straight
  // left, which is pi.
  EXPECT_DOUBLE_EQ(Vector2D::Atan2(Vector2D(0, 1), Vector2D(0, 0)), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(Vector2D::Atan2(bloom::Vec2(0, 0), bloom::Vec2(1, 0)), std::numbers::pi);
  EXPECT_DOUBLE_EQ(Vector2D::Distance({0, 0}, {3, 4}), 5);
}

}  // namespace
}  // namespace game

// Advanced and legacy triangulation: shapes with known triangle counts, the
// warnings of the small-shape rules, texture coordinates and bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon_triangulator2d.h"
#include "game/terrain/geometry/triangulation_wrapper.h"

namespace game {
namespace {

using bloom::LogLevel;

Polygon2D MakePolygon(const std::vector<Vector2D>& points) {
  Polygon2D polygon;
  for (const Vector2D& p : points) polygon.AddPoint(MakePoint(p.x, p.y));
  return polygon;
}

// Corners run counter-clockwise from the lower left. NormalisesTheCallersPolygon depends on that
// winding.
Polygon2D Square(double minX, double minY, double side) {
  return MakePolygon({{minX, minY}, {minX + side, minY}, {minX + side, minY + side}, {minX, minY + side}});
}

// A missing mesh fails the expectation here, and the caller carries on with an empty mesh instead
// of reading an empty optional.
bloom::Mesh Advanced(const Polygon2D& polygon, bloom::Vec2 uvScale = {1, 1}) {
  std::optional<bloom::Mesh> mesh =
      PolygonTriangulator2D::Triangulate(polygon, uvScale, {0, 0}, Triangulation::Advanced);
  EXPECT_TRUE(mesh.has_value());
  return mesh.value_or(bloom::Mesh{});
}

// Twice the signed area of triangle t; negative when clockwise.
double SignedArea(const bloom::Mesh& mesh, std::size_t t) {
  const bloom::Vec3 a = mesh.vertices[mesh.triangles[3 * t]], b = mesh.vertices[mesh.triangles[3 * t + 1]],
                    c = mesh.vertices[mesh.triangles[3 * t + 2]];
  // Widening to double before subtracting keeps float rounding from deciding the sign of a thin
  // triangle. For (0,0), (0,2), (2,0) this gives 0 * 0 - 2 * 2 = -4: clockwise, area 2.
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

double Area(const bloom::Mesh& mesh) {
  double sum = 0;
  // Each triangle adds its absolute area, so opposite windings cannot cancel and overlapping
  // triangles make the sum too large.
  for (std::size_t t = 0; t < mesh.triangles.size() / 3; ++t) sum += std::fabs(SignedArea(mesh, t)) / 2;
  return sum;
}

struct ShapeCase {
  std::string name;
  Polygon2D polygon;
  std::size_t triangles;
  std::size_t vertices;
  double area;  // of the shape moved inwards by 0.001
};

class AdvancedShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(AdvancedShapeTest, TrianglesCoverTheShapeMovedInwards) {
  const ShapeCase& c = GetParam();
  bloom::LogCapture log;
  const bloom::Mesh mesh = Advanced(c.polygon);
  EXPECT_EQ(mesh.triangles.size(), 3 * c.triangles);
  EXPECT_EQ(mesh.vertices.size(), c.vertices);
  EXPECT_EQ(mesh.uv.size(), mesh.vertices.size());
  // The tolerance is far below the effect of the inward move: for the square of side 2 that move
  // takes 4 down to 3.992004, so an unmoved mesh fails.
  EXPECT_NEAR(Area(mesh), c.area, 1e-5);
  for (std::size_t t = 0; t < c.triangles; ++t) EXPECT_LT(SignedArea(mesh, t), 0) << "triangle " << t;
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

Polygon2D SquareWithHole() {
  Polygon2D polygon = Square(0, 0, 4);
  polygon.AddHole(Square(1, 1, 2));
  return polygon;
}

// The triangle's area loses 0.001 times its perimeter, 4 + 2 * sqrt(2). The second-order remainder
// left out, about 6e-6, fits the test's tolerance of 1e-5. With a hole, the count is corners + 2 *
// holes - 2, here 8 + 2 - 2 = 8 triangles.
INSTANTIATE_TEST_SUITE_P(Shapes, AdvancedShapeTest,
                         ::testing::Values(ShapeCase{"Triangle", MakePolygon({{0, 0}, {0, 2}, {2, 0}}), 1, 3,
                                                     2 - 0.001 * (4 + 2 * std::sqrt(2.0))},
                                           ShapeCase{"Square", Square(0, 0, 2), 2, 4, 1.998 * 1.998},
                                           // The hole shrinks by 0.001 as the outline does.
                                           ShapeCase{"SquareWithHole", SquareWithHole(), 8, 8,
                                                     3.998 * 3.998 - 1.998 * 1.998}),
                         [](const auto& info) { return info.param.name; });

TEST(AdvancedTriangulationTest, TriangleKeepsItsPointOrderAsOneTriangle) {
  const bloom::Mesh mesh = Advanced(MakePolygon({{0, 0}, {0, 2}, {2, 0}}));
  ASSERT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2}));
  // Clockwise already, so the first point moves inwards to (0.001, 0.001),
  // give or take the 32-bit edge angles.
  EXPECT_NEAR(mesh.vertices[0].x, 0.001, 1e-6);
  EXPECT_NEAR(mesh.vertices[0].y, 0.001, 1e-6);
}

TEST(AdvancedTriangulationTest, CollinearPointsWarnAndStillGiveOneTriangle) {
  bloom::LogCapture log;
  const bloom::Mesh mesh = Advanced(MakePolygon({{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(
      log.Count(
          LogLevel::Warning,
          "mesh is too small for advanced triangulation, using simplified triangulations instead (size: 0)"),
      1);
  // Together with the count above, this shows that the size message is the sole warning.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2}));
}

TEST(AdvancedTriangulationTest, TooSmallWarningGivesTheAreaAsADecimal) {
  bloom::LogCapture log;
  // A needle: every corner is too sharp for the inward move to meet.
  Advanced(MakePolygon({{0, 0}, {1000, 0}, {0, 0.00001}}));
  // The area is 1000 * 0.00001 / 2 = 0.005. The text sought stops before the closing bracket, so
  // further digits may follow, but an exponent form such as 5e-03 does not match.
  EXPECT_EQ(log.Count(LogLevel::Warning, "(size: 0.005"), 1)
      << (log.lines().empty() ? "" : log.lines()[0].text);
}

TEST(AdvancedTriangulationTest, TinySquareLosesOnePointToTheTooCloseRule) {
  bloom::LogCapture log;
  // Moving each side in by 0.001 leaves a square of side 0.002, whose neighbouring corners count
  // as too close. Dropping one point leaves three, hence a single triangle.
  const bloom::Mesh mesh = Advanced(Square(0, 0, 0.004));
  EXPECT_EQ(log.Count(LogLevel::Warning, "too close"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2}));
}

TEST(AdvancedTriangulationTest, TextureCoordinatesFollowScaleAndOffset) {
  // Scale and offset differ between x and y, so swapped axes would show.
  const std::optional<bloom::Mesh> mesh =
      PolygonTriangulator2D::Triangulate(Square(-1, -1, 2), {4, 2}, {0.25f, 0}, Triangulation::Advanced);
  ASSERT_TRUE(mesh.has_value());
  ASSERT_EQ(mesh->uv.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // The expected value uses the mesh's own, already moved vertex: x = 0.999 gives 0.25 + 0.24975
    // + 0.5 = 0.99975.
    EXPECT_FLOAT_EQ(mesh->uv[i].x, 0.25f + mesh->vertices[i].x / 4 + 0.5f);
    EXPECT_FLOAT_EQ(mesh->uv[i].y, mesh->vertices[i].y / 2 + 0.5f);
  }
}

TEST(AdvancedTriangulationTest, NormalisesTheCallersPolygon) {
  Polygon2D counterClockwise = Square(0, 0, 1);
  // Without this precondition the final check would pass even if nothing were turned round.
  ASSERT_FALSE(counterClockwise.IsClockwise());
  // The mesh is dropped on purpose; what counts is the side effect on the polygon itself.
  counterClockwise.CreateMesh({1, 1}, {0, 0});
  EXPECT_TRUE(counterClockwise.IsClockwise());
}

TEST(TriangulationModeTest, LegacyClipsTheOutlineAndUnknownModesGiveNothing) {
  // A 3 by 3 square less a 1 by 2 notch: area 7, and 8 corners give 8 - 2 = 6 triangles.
  Polygon2D u = MakePolygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  // The hole lies wholly within the bottom bar, so honouring it would lower the area to 6.99.
  u.AddHole(Square(0.2, 0.2, 0.1));
  const std::optional<bloom::Mesh> legacy = u.CreateMesh({1, 1}, {0, 0}, Triangulation::Legacy);
  ASSERT_TRUE(legacy.has_value());
  EXPECT_EQ(legacy->vertices.size(), 8u);
  EXPECT_EQ(legacy->triangles.size(), 3u * 6);
  EXPECT_TRUE(legacy->uv.empty());
  // The tight tolerance also shows that this mode leaves the outline where it is: a move by 0.001
  // along the perimeter of 16 would cost about 0.016.
  EXPECT_NEAR(Area(*legacy), 7, 1e-9);  // holes are ignored
  for (std::size_t t = 0; t < 6; ++t) EXPECT_LT(SignedArea(*legacy, t), 0);

  // An unknown mode gives no value at all, which differs from an empty mesh.
  EXPECT_FALSE(
      PolygonTriangulator2D::Triangulate(u, {1, 1}, {0, 0}, static_cast<Triangulation>(7)).has_value());
}

TEST(PreparePolygonTest, MovesEveryEdgeInwardsAndDropsStraightCorners) {
  // (1, 0) lies on the straight bottom edge and has no corner to move.
  const PointList prepared =
      PolygonTriangulator2D::PreparePolygon(MakePolygon({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}));
  ASSERT_EQ(prepared.size(), 4u);
  const Polygon2D inner(prepared);
  // The input runs counter-clockwise, so the preparation has also reversed the order.
  EXPECT_TRUE(inner.IsClockwise());
  EXPECT_NEAR(inner.GetArea(), 1.998 * 1.998, 1e-5);
  // The edge angles are taken in 32 bits, hence the looser match.
  for (const Vector2DRef& p : prepared) {
    // The smaller distance to the two opposite sides is 0.001 for both 0.001 and 1.999, so the
    // check holds for each corner whatever the starting point.
    EXPECT_NEAR(std::fmin(p->x, 2 - p->x), 0.001, 1e-6);
    EXPECT_NEAR(std::fmin(p->y, 2 - p->y), 0.001, 1e-6);
  }
}

// Texture coordinate checks on the record: each vertex takes the UV of the
// nearest record point, the earlier one of two at the same place.
TEST(TriangulationWrapperTest, SingleTriangleCasesAndNearestTextureCoordinates) {
  TriangulationWrapper::Polygon closed;
  // The last point repeats the first with another UV. The ring still counts as one triangle, and
  // uv[0] below must be (1, 1), not (4, 4).
  closed.outside = {{0, 0}, {0, 1}, {1, 0}, {0, 0}};
  closed.outsideUVs = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  const bloom::Mesh mesh = TriangulationWrapper::CreateMesh(closed);
  EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(mesh.uv.size(), 3u);
  EXPECT_EQ(mesh.uv[0], bloom::Vec2(1, 1));
  EXPECT_EQ(mesh.uv[2], bloom::Vec2(3, 3));
  EXPECT_EQ(mesh.bounds, (bloom::Rect{0, 0, 1, 1}));

  // With a hole the single-triangle shortcut does not apply.
  TriangulationWrapper::Polygon withHole;
  withHole.outside = {{0, 0}, {0, 3}, {3, 0}};
  withHole.holes = {{{0.5f, 0.5f}, {0.5f, 1}, {1, 0.5f}}};
  withHole.outsideUVs = {{0, 0}, {0, 1}, {1, 0}};
  withHole.holesUVs = {{{5, 5}, {6, 6}, {7, 7}}};
  const bloom::Mesh ring = TriangulationWrapper::CreateMesh(withHole);
  EXPECT_EQ(ring.vertices.size(), 6u);
  // Six corners and one hole: 6 + 2 - 2 = 6 triangles.
  EXPECT_EQ(ring.triangles.size(), 3u * 6);
  int holeCorners = 0;
  for (std::size_t i = 0; i < ring.vertices.size(); ++i) {
    // Exact comparison works because 1 and 0.5 have exact float values and this path does not move
    // the corners. The point is the hole's third, so its UV is (7, 7).
    if (ring.vertices[i].x == 1 && ring.vertices[i].y == 0.5f) {
      EXPECT_EQ(ring.uv[i], bloom::Vec2(7, 7));
      ++holeCorners;
    }
  }
  // Guards against the loop passing without having met the corner.
  EXPECT_EQ(holeCorners, 1);
}

}  // namespace
}  // namespace game

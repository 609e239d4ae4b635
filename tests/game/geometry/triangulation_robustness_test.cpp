// Bad input never breaks the triangulation: crossing rings, repeated points,
// points on other rings' edges and non-finite coordinates give a usable mesh
// or an empty one with a warning. Random shapes check that every triangle
// lies inside the outline and outside the holes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/terrain/geometry/polygon_triangulator2d.h"
#include "game/terrain/geometry/triangulation_wrapper.h"

namespace game {
namespace {

using bloom::LogLevel;
using bloom::Vec2;
using Ring = std::vector<Vec2>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TriangulationWrapper::Polygon Record(Ring outside, std::vector<Ring> holes = {}) {
  TriangulationWrapper::Polygon record;
  record.outsideUVs.assign(outside.size(), Vec2());
  for (const Ring& hole : holes) record.holesUVs.emplace_back(hole.size(), Vec2());
  record.outside = std::move(outside);
  record.holes = std::move(holes);
  return record;
}

// Even-odd rule.
bool Inside(Vec2 p, const Ring& ring) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = ring[i].x, yi = ring[i].y, xj = ring[j].x, yj = ring[j].y;
    if ((yi > p.y) != (yj > p.y) && p.x < (xj - xi) * (p.y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

double TwiceArea(const bloom::Mesh& mesh, std::size_t t) {
  const bloom::Vec3 a = mesh.vertices[mesh.triangles[3 * t]], b = mesh.vertices[mesh.triangles[3 * t + 1]],
                    c = mesh.vertices[mesh.triangles[3 * t + 2]];
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

Vec2 Centroid(const bloom::Mesh& mesh, std::size_t t) {
  double x = 0, y = 0;
  for (int k = 0; k < 3; ++k) {
    x += mesh.vertices[mesh.triangles[3 * t + k]].x / 3.0;
    y += mesh.vertices[mesh.triangles[3 * t + k]].y / 3.0;
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

double Area(const bloom::Mesh& mesh) {
  double area = 0;
  for (std::size_t t = 0; t < mesh.triangles.size() / 3; ++t) area += std::fabs(TwiceArea(mesh, t)) / 2;
  return area;
}

// A mesh that can be drawn: indices in range, finite vertices, one UV each.
void ExpectUsable(const bloom::Mesh& mesh) {
  ASSERT_EQ(mesh.triangles.size() % 3, 0u);
  ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());
  for (int index : mesh.triangles) {
    ASSERT_GE(index, 0);
    ASSERT_LT(static_cast<std::size_t>(index), mesh.vertices.size());
  }
  for (const bloom::Vec3& v : mesh.vertices)
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << v.x << "," << v.y;
}

// A record the wrapper turns into one triangle in the given order.
bool IsSingleTriangle(const Ring& outside, const std::vector<Ring>& holes) {
  return holes.empty() && outside.size() == 3;
}

// Every triangle is clockwise (unless the record is one triangle, kept as
// given) and its centre lies inside the outline and outside the holes.
void ExpectInsideShape(const bloom::Mesh& mesh, const Ring& outside, const std::vector<Ring>& holes) {
  for (std::size_t t = 0; t < mesh.triangles.size() / 3; ++t) {
    if (!IsSingleTriangle(outside, holes)) {
      ASSERT_LT(TwiceArea(mesh, t), 0) << "triangle " << t;
    }
    const Vec2 c = Centroid(mesh, t);
    ASSERT_TRUE(Inside(c, outside)) << "triangle " << t << " at " << c.x << "," << c.y;
    for (const Ring& hole : holes)
      ASSERT_FALSE(Inside(c, hole)) << "triangle " << t << " at " << c.x << "," << c.y;
  }
}

struct BadInputCase {
  std::string name;
  Ring outside;
  std::vector<Ring> holes;
  double area;  // of the usable mesh; 0 for an empty one
  int warnings;
  friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }
};

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, GivesTheUsableMeshOrAnEmptyOneWithAWarning) {
  const BadInputCase& c = GetParam();
  bloom::LogCapture log;
  const bloom::Mesh mesh = TriangulationWrapper::CreateMesh(Record(c.outside, c.holes));
  ASSERT_NO_FATAL_FAILURE(ExpectUsable(mesh));
  EXPECT_NEAR(Area(mesh), c.area, 1e-5 * (1 + c.area));
  EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
  if (c.area == 0) {
    EXPECT_TRUE(mesh.triangles.empty());
  }
  Ring finiteOutside;
  for (Vec2 v : c.outside)
    if (std::isfinite(v.x) && std::isfinite(v.y)) finiteOutside.push_back(v);
  ASSERT_NO_FATAL_FAILURE(ExpectInsideShape(mesh, finiteOutside, c.holes));
}

const Ring kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        // The two lobes meet where the outline crosses itself.
        BadInputCase{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}, 2, 0},
        BadInputCase{"RepeatedPoints", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {}, 4, 0},
        BadInputCase{"OutlineTouchesItself", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, {}, 2, 0},
        BadInputCase{"SpikeBackAlongAnEdge", {{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 2}, {0, 2}}, {}, 4, 0},
        BadInputCase{"HoleCornerOnTheOutline", kSquare, {{{1, 0}, {1.5f, 0.5f}, {0.5f, 0.5f}}}, 3.75, 0},
        BadInputCase{"HoleAcrossTheOutline", kSquare, {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 3, 0},
        BadInputCase{"HoleAroundTheOutline", kSquare, {{{-1, -1}, {3, -1}, {3, 3}, {-1, 3}}}, 0, 1},
        BadInputCase{"OverlappingHoles",
                     kSquare,
                     {{{0.5f, 0.5f}, {1.2f, 0.5f}, {1.2f, 1.2f}, {0.5f, 1.2f}},
                      {{1, 1}, {1.5f, 1}, {1.5f, 1.5f}, {1, 1.5f}}},
                     4 - 0.49 - 0.25 + 0.04,
                     0},
        BadInputCase{"NotANumberDropped", {{0, 0}, {2, 0}, {kNaN, 1}, {2, 2}, {0, 2}}, {}, 4, 1},
        BadInputCase{"InfinityDropped", {{0, 0}, {kInf, 0}, {2, 0}, {2, 2}, {0, 2}}, {}, 4, 1},
        BadInputCase{"NothingFinite", {{kNaN, 0}, {kInf, 1}, {0, -kInf}}, {}, 0, 2},
        BadInputCase{"AllInLine", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {}, 0, 1},
        BadInputCase{"AllOnePoint", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, {}, 0, 1},
        BadInputCase{"Empty", {}, {}, 0, 1},
        BadInputCase{"HugeCoordinates",
                     {{-3e38f, -3e38f}, {3e38f, -3e38f}, {3e38f, 3e38f}, {-3e38f, 3e38f}},
                     {},
                     3.6e77,
                     0}),
    [](const auto& info) { return info.param.name; });

TEST(CrossingRingsTest, CrossingPointsTakeTheirOwnCoordinates) {
  const bloom::Mesh mesh = TriangulationWrapper::CreateMesh(Record({{0, 0}, {2, 2}, {2, 0}, {0, 2}}));
  int crossings = 0;
  for (const bloom::Vec3& v : mesh.vertices) crossings += v.x == 1 && v.y == 1;
  EXPECT_EQ(crossings, 1);
  EXPECT_EQ(mesh.vertices.size(), 5u);
}

// Random shapes: star-shaped outlines with well-spaced corners and convex
// holes near the centre, so that the triangles must lie inside the outline
// and outside the holes; and junk (random points, repeated points and
// points, crossing holes, a few non-finite coordinates) that must only give a
// usable mesh.
class RandomShapes {
 public:
  explicit RandomShapes(unsigned seed) : rng_(seed) {}

  Ring Star(int n, double centreX, double centreY, double minRadius, double maxRadius) {
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), radius(minRadius, maxRadius);
    Ring ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * 3.141592653589793 * (i + jitter(rng_)) / n, r = radius(rng_);
      ring.push_back(
          {static_cast<float>(centreX + r * std::cos(a)), static_cast<float>(centreY + r * std::sin(a))});
    }
    return ring;
  }

  void Simple(Ring& outside, std::vector<Ring>& holes) {
    std::uniform_int_distribution<int> count(3, 40), holeCount(0, 2), holeCorners(3, 10);
    const int n = count(rng_);
    // Few corners need a rounder outline to keep its corners blunt.
    outside = Star(n, 0, 0, n < 8 ? 0.9 : 0.7, 1.0);
    holes.clear();
    const int h = n < 8 ? 0 : holeCount(rng_);
    for (int k = 0; k < h; ++k) holes.push_back(Star(holeCorners(rng_), k == 0 ? -0.2 : 0.2, 0, 0.1, 0.1));
    if (Coin()) Mirror(outside, holes);
  }

  void Junk(Ring& outside, std::vector<Ring>& holes) {
    std::uniform_int_distribution<int> count(0, 30), holeCount(0, 3);
    outside = Scatter(count(rng_));
    holes.clear();
    for (int k = holeCount(rng_); k > 0; --k) holes.push_back(Scatter(count(rng_) / 3));
  }

 private:
  bool Coin() { return std::uniform_int_distribution<int>(0, 1)(rng_) == 1; }

  // The other winding.
  static void Mirror(Ring& outside, std::vector<Ring>& holes) {
    for (Vec2& v : outside) v.x = -v.x;
    for (Ring& hole : holes)
      for (Vec2& v : hole) v.x = -v.x;
  }

  // Random points with repeats, points on the chords between earlier
  // points, near-repeats a unit in the last place away and NaN, at a random
  // scale from tiny to huge.
  Ring Scatter(int n) {
    std::uniform_real_distribution<float> coordinate(-1, 1);
    std::uniform_int_distribution<int> kind(0, 19), scaleKind(0, 5);
    const float scales[] = {1, 1, 1e-6f, 1e-20f, 1e6f, 1e30f};
    const float scale = scales[scaleKind(rng_)];
    Ring ring;
    auto earlier = [&] { return ring[std::uniform_int_distribution<std::size_t>(0, ring.size() - 1)(rng_)]; };
    for (int i = 0; i < n; ++i) {
      const int k = ring.empty() ? 19 : kind(rng_);
      if (k == 0) {
        ring.push_back(earlier());
      } else if (k == 1) {
        ring.push_back({kNaN, coordinate(rng_)});
      } else if (k == 2) {
        ring.push_back((earlier() + earlier()) * 0.5f);
      } else if (k == 3) {
        const Vec2 p = earlier();
        ring.push_back({std::nextafter(p.x, kInf), p.y});
      } else {
        ring.push_back(Vec2(coordinate(rng_), coordinate(rng_)) * scale);
      }
    }
    return ring;
  }

  std::mt19937 rng_;
};

TEST(TriangulationPropertyTest, RandomShapesGiveTrianglesInsideTheOutlineAndOutsideTheHoles) {
  RandomShapes shapes(2024);
  bloom::LogCapture log;
  Ring outside;
  std::vector<Ring> holes;
  for (int i = 0; i < 5000; ++i) {
    shapes.Simple(outside, holes);
    const bloom::Mesh mesh = TriangulationWrapper::CreateMesh(Record(outside, holes));
    ASSERT_NO_FATAL_FAILURE(ExpectUsable(mesh)) << "shape " << i;
    ASSERT_FALSE(mesh.triangles.empty()) << "shape " << i;
    ASSERT_NO_FATAL_FAILURE(ExpectInsideShape(mesh, outside, holes)) << "shape " << i;

    // The advanced mode first moves every ring by 0.001 (the holes shrink);
    // the triangles' centres still lie inside the outline and outside the holes.
    Polygon2D polygon;
    for (Vec2 v : outside) polygon.AddPoint(v);
    for (const Ring& ring : holes) {
      Polygon2D hole;
      for (Vec2 v : ring) hole.AddPoint(v);
      polygon.AddHole(hole);
    }
    const bloom::Mesh advanced =
        PolygonTriangulator2D::Triangulate(polygon, {1, 1}, {0, 0}, Triangulation::Advanced).value();
    ASSERT_NO_FATAL_FAILURE(ExpectUsable(advanced)) << "shape " << i;
    ASSERT_NO_FATAL_FAILURE(ExpectInsideShape(advanced, outside, holes)) << "shape " << i;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(TriangulationPropertyTest, JunkNeverBreaksTheTriangulation) {
  RandomShapes shapes(99);
  bloom::LogCapture log;
  Ring outside;
  std::vector<Ring> holes;
  for (int i = 0; i < 5000; ++i) {
    shapes.Junk(outside, holes);
    ASSERT_NO_FATAL_FAILURE(ExpectUsable(TriangulationWrapper::CreateMesh(Record(outside, holes))))
        << "shape " << i;

    Polygon2D polygon;
    for (Vec2 v : outside) polygon.AddPoint(v);
    for (const Ring& ring : holes) {
      Polygon2D hole;
      for (Vec2 v : ring) hole.AddPoint(v);
      polygon.AddHole(hole);
    }
    const bloom::Mesh advanced =
        PolygonTriangulator2D::Triangulate(polygon, {0, 0}, {0, 0}, Triangulation::Advanced).value();
    ASSERT_NO_FATAL_FAILURE(ExpectUsable(advanced)) << "shape " << i;
  }
}

}  // namespace
}  // namespace game

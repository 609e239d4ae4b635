/*
 * Checks that a region given as rings of corners is split into convex pieces that cover it
 * exactly, and that bad input is survived. Small helpers work out area, nesting and distance
 * straight from the rings, and ExpectExactCover uses them to judge the pieces of both the
 * hand-made shapes and the random traced pictures. A point is solid when an odd number of rings
 * enclose it, whatever direction the rings run in. SolidArea takes its signs from ClassifyRings,
 * which therefore has a test of its own. Random input comes from fixed seeds, so a failing case
 * comes back on the next run.
 */
#include "engine/physics/internal/convex_decomposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/outline_tracer.h"

namespace bloom {
namespace {

using Rings = std::vector<std::vector<Vec2>>;

// Sums the cross products of neighbouring corners and halves them. The result is positive for a
// counter-clockwise ring and negative for a clockwise one: the unit square from Box gives (0 + 1 +
// 1 + 0) / 2 = 1. The sum is kept in double because large products nearly cancel.
double SignedArea(const std::vector<Vec2>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return sum / 2;
}

// Gives twice the signed area of the triangle: positive when the path turns left at b, 0 when the
// three points lie on one line.
double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(b.y) - a.y) * (c.x - a.x);
}

// Counts the edges that a ray from p towards larger x crosses; an odd count means inside. An edge
// counts only if its ends lie on different sides of p's height, so a shared corner is not counted
// twice and a level edge never reaches the division. Points very close to an edge can fall either
// way through rounding.
bool InsideRing(const std::vector<Vec2>& ring, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Vec2 a = ring[j], b = ring[i];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

// Solid where an odd number of rings enclose the point.
bool InSolid(const Rings& rings, Vec2 p) {
  bool inside = false;
  for (const auto& ring : rings) inside ^= InsideRing(ring, p);
  return inside;
}

double DistanceToRings(const Rings& rings, Vec2 p) {
  double nearest = 1e30;
  for (const auto& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
      const double abx = b.x - a.x, aby = b.y - a.y, len2 = abx * abx + aby * aby;
      // Clamping keeps the nearest point on the edge itself and not on the line beyond its ends. A
      // repeated point makes an edge of length 0, which is measured as a single point instead of
      // dividing by 0.
      const double t = len2 > 0 ? std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / len2, 0.0, 1.0) : 0.0;
      nearest = std::min(nearest, std::hypot(p.x - a.x - t * abx, p.y - a.y - t * aby));
    }
  }
  return nearest;
}

double SolidArea(const Rings& rings) {
  // Outer rings count, holes subtract, islands in holes count again.
  const auto roles = ClassifyRings(rings);
  // Taking the absolute area leaves the sign to nesting alone, so the direction of a ring does not
  // matter. The four nested boxes of IslandInHole give 100 - 36 + 4 - 1 = 67.
  double area = 0;
  for (std::size_t i = 0; i < rings.size(); ++i)
    area += (roles[i].isHole ? -1 : 1) * std::abs(SignedArea(rings[i]));
  return area;
}

// Pieces are convex, counter-clockwise, within 8 corners and apart by more
// than the weld distance; their areas add up to the region's; no piece sits
// in a hole; and sample points away from every edge lie in exactly one piece
// when solid and in none otherwise, so pieces neither overlap nor leave gaps.
void ExpectExactCover(const Rings& rings, const Rings& pieces, double areaTolerance, int samples = 3000) {
  // Default settings match the calls in the tests that use this check, which pass no settings of
  // their own.
  const ConvexDecompositionSettings settings;
  double total = 0;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const auto& piece = pieces[p];
    ASSERT_GE(piece.size(), 3u) << "piece " << p;
    ASSERT_LE(piece.size(), 8u) << "piece " << p;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
      // Strictly above 0, so a straight corner fails as well as one that bends inwards, and so
      // does a clockwise piece.
      ASSERT_GT(Cross(a, b, c), 0) << "piece " << p << " corner " << (i + 1) % piece.size();
      ASSERT_GE((b - a).Length(), settings.minVertexDistance) << "piece " << p;
    }
    total += SignedArea(piece);
    Vec2 centroid;
    // The mean of a convex piece's corners always lies inside it, so one point is enough to tell
    // where the piece is.
    for (Vec2 v : piece) centroid += v / static_cast<float>(piece.size());
    EXPECT_TRUE(InSolid(rings, centroid)) << "piece " << p << " lies in a hole or outside";
  }
  // Equal areas alone are not proof: an overlap could make up for a gap of the same size. The
  // samples below tell the two apart.
  EXPECT_NEAR(total, SolidArea(rings), areaTolerance);

  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (const auto& ring : rings) {
    for (Vec2 v : ring) {
      minX = std::min(minX, v.x), minY = std::min(minY, v.y), maxX = std::max(maxX, v.x),
      maxY = std::max(maxY, v.y);
    }
  }
  // The margin is a thousandth of the larger side, 0.004 for a 4 x 4 square. Samples nearer to an
  // edge are skipped, because rounding there could put them on the wrong side.
  const double margin = 1e-3 * std::max(maxX - minX, maxY - minY);
  std::mt19937 random(1);
  std::uniform_real_distribution<float> x(minX, maxX), y(minY, maxY);
  for (int i = 0; i < samples; ++i) {
    const Vec2 p{x(random), y(random)};
    if (DistanceToRings(rings, p) < margin || DistanceToRings(pieces, p) < margin) continue;
    int covering = 0;
    // Each piece around the point adds 1. A solid point with 0 lies in a gap, and a count of 2
    // means that two pieces overlap.
    for (const auto& piece : pieces) covering += InsideRing(piece, p);
    ASSERT_EQ(covering, InSolid(rings, p) ? 1 : 0) << "at " << p.x << ", " << p.y;
  }
}

// Counter-clockwise as long as x0 < x1 and y0 < y1; Reversed turns it into a clockwise ring.
std::vector<Vec2> Box(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
std::vector<Vec2> Reversed(std::vector<Vec2> ring) {
  std::reverse(ring.begin(), ring.end());
  return ring;
}
// The corners run counter-clockwise and the first is not repeated at the end, since the ring
// closes by itself.
std::vector<Vec2> Circle(Vec2 centre, float r, int corners) {
  std::vector<Vec2> ring;
  for (int i = 0; i < corners; ++i) {
    const float a = 2 * kPi * i / corners;
    ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return ring;
}

// A comb: a spine along the bottom with teeth pointing up.
std::vector<Vec2> Comb(int teeth) {
  std::vector<Vec2> ring{{0, 0}, {2.0f * teeth, 0}};
  // The teeth are added from right to left, which keeps the ring counter-clockwise after the
  // bottom edge. Each is 1 wide with a gap of 1 to the next, so nine teeth make 2 + 36 = 38
  // corners, with inward bends at the foot of the teeth.
  for (int t = teeth - 1; t >= 0; --t) {
    ring.push_back({2.0f * t + 1.5f, 1});
    ring.push_back({2.0f * t + 1.5f, 6});
    ring.push_back({2.0f * t + 0.5f, 6});
    ring.push_back({2.0f * t + 0.5f, 1});
  }
  return ring;
}

// Ground as the tracer gives it: a band with a wavy top and erased discs.
Rings TracedGround(int size, int discs, unsigned seed) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  // Only the fourth byte of each pixel is written; the colours stay 0. It returns a reference, so
  // the same helper serves to fill and to erase.
  auto alpha = [&](int x, int y) -> std::uint8_t& {
    return rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
  };
  for (int x = 0; x < size; ++x) {
    // The top waves between 55 and 65 percent of the height: for a size of 256, between rows 140
    // and 166.
    const int top = static_cast<int>(size * (0.6 + 0.05 * std::sin(x * 11.0 / size)));
    for (int y = 0; y < top; ++y) alpha(x, y) = 255;
  }
  std::mt19937 random(seed);
  // Discs may be centred as high as 62 percent, so some can cut into the wavy top while others
  // stay closed holes.
  std::uniform_real_distribution<float> along(0, static_cast<float>(size)), depth(0.05f * size, 0.62f * size),
      radius(0.01f * size, 0.05f * size);
  for (int i = 0; i < discs; ++i) {
    const float cx = along(random), cy = depth(random), r = radius(random);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Pixels are measured at their centres, half a pixel in from the corner.
        if ((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy) <= r * r) alpha(x, y) = 0;
      }
    }
  }
  // The last number of the picture is its bytes per row, four for each pixel. The pivot in the
  // middle puts the outline around the origin: 256 pixels at 100 per unit reach from -1.28 to
  // 1.28.
  return TraceOutlines({rgba.data(), size, size, size * 4},
                       {.pixelsPerUnit = 100, .pivot = {size / 2.0f, size / 2.0f}});
}

// The rings come from a function, so a shape is built when its test runs and not when the table is
// set up, which matters for the traced pictures.
struct ShapeCase {
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  std::function<Rings()> rings;
};

class DecomposeTable : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(DecomposeTable, CoversTheSolidRegionExactlyWithConvexPieces) {
  const Rings rings = GetParam().rings();
  LogCapture capture;
  const Rings pieces = DecomposeConvex(rings);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0);
  ASSERT_FALSE(pieces.empty());
  // The tolerance grows with the region and has a small fixed part for tiny ones: the L shape,
  // with an area of 5, may be off by 0.000501.
  ExpectExactCover(rings, pieces, 1e-4 * std::abs(SolidArea(rings)) + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DecomposeTable,
    ::testing::Values(
        ShapeCase{"Square", [] { return Rings{Box(0, 0, 1, 1)}; }},
        ShapeCase{"LShape",
                  [] {
                    // The only inward bend is at (1, 1), so one cut from there is enough to make
                    // both parts convex.
                    return Rings{{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}};
                  }},
        ShapeCase{"SquareWithHole",
                  [] {
                    return Rings{Box(0, 0, 4, 4), Reversed(Box(1, 1, 3, 3))};
                  }},
        // Orientation does not matter: nesting decides what is a hole.
        ShapeCase{"SquareWithHoleBothCounterClockwise",
                  [] {
                    // The hole is listed before the square around it and runs the same way, so
                    // neither order nor direction gives it away.
                    return Rings{Box(1, 1, 3, 3), Box(0, 0, 4, 4)};
                  }},
        ShapeCase{"Comb", [] { return Rings{Comb(9)}; }},
        ShapeCase{"CircleWithManyCorners",
                  [] {
                    return Rings{Circle({0, 0}, 3, 64)};
                  }},
        ShapeCase{"RowOfHoles",
                  [] {
                    Rings rings{Box(0, 0, 12, 3)};
                    // The last hole ends at x 2 + 8.8 = 10.8, still inside the box, which is 12
                    // wide.
                    for (int i = 0; i < 5; ++i)
                      rings.push_back(Reversed(Box(1 + 2.2f * i, 1, 2 + 2.2f * i, 2)));
                    return rings;
                  }},
        // Holes whose rightmost corners line up exactly, as pixel outlines do.
        ShapeCase{"StackedHoles",
                  [] {
                    Rings rings{Box(0, 0, 4, 10)};
                    // All four holes end at x 3, so no hole is the rightmost one and ties have to
                    // be settled.
                    for (int i = 0; i < 4; ++i) rings.push_back(Box(1, 1 + 2.0f * i, 3, 2 + 2.0f * i));
                    return rings;
                  }},
        ShapeCase{
            "IslandInHole",
            [] {
              return Rings{Box(0, 0, 10, 10), Box(2, 2, 8, 8), Box(4, 4, 6, 6), Box(4.5f, 4.5f, 5.5f, 5.5f)};
            }},
        // Repeated points, straight corners and a closing point equal to the first.
        ShapeCase{
            "RepeatedAndCollinearPoints",
            [] {
              // Only four of the ten points are real corners; the ring is a plain 2 x 2 square.
              return Rings{{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}};
            }},
        ShapeCase{"TracedGround", [] { return TracedGround(256, 12, 4); }},
        // Here a hole's cut must pass by the cut of a hole joined before it.
        ShapeCase{"TracedGroundManyDiscs", [] { return TracedGround(256, 40, 1); }}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// Traced outlines sit on a half-pixel grid: many equal coordinates, straight
// runs and holes whose rightmost corners line up.
TEST(ConvexDecomposition, CoversRandomTracedPicturesExactly) {
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    // The sides differ from round to round, 40 to 62 pixels wide and 36 to 52 high, and the
    // picture is seldom square, so a mix-up of width and height would show.
    const int width = 40 + round % 23, height = 36 + round % 17;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    std::uniform_real_distribution<float> x(0, static_cast<float>(width)), y(0, static_cast<float>(height)),
        r(0.5f, 9);
    for (int i = 0; i < 12; ++i) {
      const float cx = x(random), cy = y(random), radius = r(random);
      for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
          if ((px + 0.5f - cx) * (px + 0.5f - cx) + (py + 0.5f - cy) * (py + 0.5f - cy) <= radius * radius) {
            // Every third disc erases and the others fill. As they are drawn in order, a later
            // disc can fill an earlier hole again, which gives islands, nested holes and cut
            // edges.
            rgba[(static_cast<std::size_t>(py) * width + px) * 4 + 3] = i % 3 == 2 ? 0 : 255;
          }
        }
      }
    }
    const Rings rings = TraceOutlines({rgba.data(), width, height, width * 4}, {.pixelsPerUnit = 10});
    LogCapture capture;
    const Rings pieces = DecomposeConvex(rings);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0) << "round " << round;
    // Fewer samples than the default of 3000, because the check runs for 40 pictures.
    ExpectExactCover(rings, pieces, 1e-4 * SolidArea(rings) + 1e-6, 500);
  }
}

TEST(ConvexDecomposition, ClassifiesRingsByNesting) {
  const Rings rings{Box(0, 0, 10, 10),           Box(2, 2, 8, 8),  Box(4, 4, 6, 6), Box(20, 0, 30, 10),
                    Box(4.5f, 4.5f, 5.5f, 5.5f), Box(22, 2, 24, 4)};
  const auto roles = ClassifyRings(rings);
  ASSERT_EQ(roles.size(), rings.size());
  struct Expected {
    bool isHole;
    int outer, depth;
  };
  // The columns are: hole or not, the solid ring it belongs to, and how many rings enclose it.
  // Even depths are solid and name themselves. Ring 4 lies inside rings 0, 1 and 2, so its depth
  // is 3 and it is a hole in ring 2, not in ring 0.
  const Expected expected[] = {{false, 0, 0}, {true, 0, 1}, {false, 2, 2},
                               {false, 3, 0}, {true, 2, 3}, {true, 3, 1}};
  for (std::size_t i = 0; i < rings.size(); ++i) {
    EXPECT_EQ(roles[i].isHole, expected[i].isHole) << "ring " << i;
    EXPECT_EQ(roles[i].outer, expected[i].outer) << "ring " << i;
    EXPECT_EQ(roles[i].depth, expected[i].depth) << "ring " << i;
  }
}

TEST(ConvexDecomposition, KeepsPiecesWithinTheCornerLimit) {
  for (int limit : {3, 4, 8}) {
    const Rings rings{Circle({0, 0}, 2, 40)};
    const Rings pieces = DecomposeConvex(rings, {.maxVertices = limit});
    for (const auto& piece : pieces) EXPECT_LE(static_cast<int>(piece.size()), limit);
    // A small limit may only lead to more pieces, never to lost area, so the sum has to match the
    // ring for each limit.
    EXPECT_NEAR(
        SignedArea(rings[0]),
        [&] {
          double a = 0;
          for (const auto& p : pieces) a += SignedArea(p);
          return a;
        }(),
        1e-4);
  }
  // A regular octagon is one piece; a 40-gon needs at least 6.
  EXPECT_EQ(DecomposeConvex({Circle({0, 0}, 1, 8)}).size(), 1u);
  EXPECT_GE(DecomposeConvex({Circle({0, 0}, 1, 40)}).size(), 6u);
}

TEST(ConvexDecomposition, WeldsCornersCloserThanTheLinearSlop) {
  // A square with a notch of 1 mm at one corner and a spike 2 mm wide.
  const Rings rings{
      {{0, 0}, {0.999f, 0}, {1, 0.001f}, {1, 1}, {0.5f, 1}, {0.499f, 1.3f}, {0.497f, 1}, {0, 1}}};
  const Rings pieces = DecomposeConvex(rings);
  ASSERT_FALSE(pieces.empty());
  double total = 0;
  for (const auto& piece : pieces) {
    for (std::size_t i = 0; i < piece.size(); ++i)
      EXPECT_GE((piece[(i + 1) % piece.size()] - piece[i]).Length(), 0.005f);
    total += SignedArea(piece);
  }
  // The notch takes 0.0000005 from the square and the spike adds half of 0.003 x 0.3, about
  // 0.00045. The tolerance therefore holds whether or not these details survive the welding.
  EXPECT_NEAR(total, 1.0, 0.002);
}

TEST(ConvexDecomposition, BadRingsAreLoggedAndLeftOut) {
  LogCapture capture;
  // The second ring has only two points and the third lies on a straight line, which makes the two
  // warnings about area. The last one holds a value that is not a number.
  const Rings rings{
      Box(0, 0, 1, 1), {{0, 0}, {1, 1}}, {{5, 5}, {6, 6}, {7, 7}}, {{0, 0}, {std::nanf(""), 1}, {1, 1}}};
  const Rings pieces = DecomposeConvex(rings);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "encloses no area"), 2);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "not finite"), 1);
  // The good square must come through whole, untouched by the bad rings around it.
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(SignedArea(pieces[0]), 1.0, 1e-6);
}

TEST(ConvexDecomposition, CrossingRingsDoNotCrash) {
  LogCapture capture;
  // The two halves of the bow tie run in opposite directions, so its signed area is 0 although it
  // encloses something.
  const Rings bowTie{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}};
  // The hole reaches from x 3 to 6, past the square's right side at 4, so the two outlines cross.
  const Rings crossingHole{Box(0, 0, 4, 4), Reversed(Box(3, 1, 6, 3))};
  for (const Rings& rings : {bowTie, crossingHole}) {
    // Crossing outlines have no correct cover to compare with. The call has to return, and
    // whatever pieces it gives need at least three corners; no pieces at all would pass too.
    for (const auto& piece : DecomposeConvex(rings)) EXPECT_GE(piece.size(), 3u);
  }
}

}  // namespace
}  // namespace bloom

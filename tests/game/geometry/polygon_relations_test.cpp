// Overlap and containment of outlines, holes included where the receiver
// looks at them, and agreement of the kit's queries with the plain
// every-edge definitions on random outlines.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon2d.h"
#include "tests/game/geometry/literal_geometry.h"

namespace game {
namespace {

Polygon2D Square(double minX, double minY, double side) {
  Polygon2D square;
  square.AddPoint(MakePoint(minX, minY));
  square.AddPoint(MakePoint(minX + side, minY));
  square.AddPoint(MakePoint(minX + side, minY + side));
  square.AddPoint(MakePoint(minX, minY + side));
  return square;
}

TEST(PolyCollidePolyTest, ContainmentCountsInBothArgumentOrders) {
  // The small square spans 4 to 5, well inside 0 to 10, so no edges meet and the collision rests
  // on containment alone. The first argument of PolyInPoly is the container.
  const Polygon2D large = Square(0, 0, 10), small = Square(4, 4, 1);
  EXPECT_TRUE(Math2D::PolyCollidePoly(large, small));
  EXPECT_TRUE(Math2D::PolyCollidePoly(small, large));
  EXPECT_FALSE(Math2D::PolyIntersectPoly(large, small));
  EXPECT_TRUE(Math2D::PolyInPoly(large, small));
  EXPECT_FALSE(Math2D::PolyInPoly(small, large));
}

TEST(PolyCollidePolyTest, CrossingAndDisjointOutlines) {
  const Polygon2D a = Square(0, 0, 2);
  // Spans 0 to 2 and 1 to 3 cross; the square starting at x = 5 leaves a gap of 3.
  EXPECT_TRUE(Math2D::PolyCollidePoly(a, Square(1, 1, 2)));
  EXPECT_TRUE(Math2D::PolyIntersectPoly(a, Square(1, 1, 2)));
  EXPECT_FALSE(Math2D::PolyCollidePoly(a, Square(5, 0, 2)));
  EXPECT_FALSE(Math2D::PolyCollidePoly(Square(5, 0, 2), a));
}

TEST(PolygonPolyInPolyTest, HolesRefuseOnlyPolygonsThatCrossThem) {
  Polygon2D ground = Square(0, 0, 10);
  // The hole spans 4 to 6. It refuses a polygon only when their edges meet, so the square from 3.5
  // to 4.5 fails while the one from 4.5 to 5.5, touching no edge, passes.
  ground.AddHole(Square(4, 4, 2));

  EXPECT_TRUE(ground.PolyInPoly(Square(1, 1, 1)));       // in the solid part
  EXPECT_FALSE(ground.PolyInPoly(Square(3.5, 3.5, 1)));  // across the hole's edge
  EXPECT_TRUE(ground.PolyInPoly(Square(4.5, 4.5, 1)));   // wholly inside the hole
  EXPECT_FALSE(ground.PolyInPoly(Square(9.5, 1, 1)));    // across the outline
  EXPECT_FALSE(ground.PolyInPoly(Square(20, 20, 1)));
}

// Random outlines whose vertices sit on a coarse grid, so that touching
// ends, collinear edges and vertices on edges are common; some are moved by a
// few units in the last place, which decides touching cases by rounding.
class RandomOutlines {
 public:
  // A fixed seed repeats the same outlines on each run with the same standard library, so a
  // reported case number can be found again.
  explicit RandomOutlines(unsigned seed) : rng_(seed) {}

  Polygon2D Next(int maxPoints) {
    std::uniform_int_distribution<int> count(0, maxPoints), grid(-6, 6), kind(0, 9);
    // May be 0, 1 or 2, so empty and degenerate outlines are compared too.
    const int n = count(rng_);
    const double scale = kind(rng_) == 0 ? 5000.0 : 0.5, shift = grid(rng_) * 0.25;
    const bool nudge = kind(rng_) < 3;
    Polygon2D polygon;
    for (int i = 0; i < n; ++i) {
      // The shift is shared by the whole outline and has opposite signs on x and y. With scale 0.5
      // and shift 0.5, a grid value of 2 gives x = 1.25 or y = 0.75.
      double x = (grid(rng_) + shift) * scale, y = (grid(rng_) - shift) * scale;
      if (nudge) {
        x = Nudge(x);
        y = Nudge(y);
      }
      polygon.AddPoint(MakePoint(x, y));
    }
    return polygon;
  }

  // A long wavy outline, as traced from a sprite.
  Polygon2D Traced(int n) {
    // These ranges overlap the small-scale outlines from Next, which stay within 3.75 of the
    // origin on each axis.
    std::uniform_real_distribution<double> radius(2.0, 2.6), centre(-2, 2);
    const double cx = centre(rng_), cy = centre(rng_);
    Polygon2D polygon;
    for (int i = 0; i < n; ++i) {
      // The angle only rises and the radius stays positive, so the outline runs counter-clockwise
      // without crossing itself.
      const double a = 2 * 3.141592653589793 * i / n, r = radius(rng_);
      polygon.AddPoint(MakePoint(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return polygon;
  }

 private:
  double Nudge(double v) {
    std::uniform_int_distribution<int> ulps(-3, 3);
    // k walks to zero, one representable value per step: -2 moves v down twice, and 0 leaves it
    // alone.
    for (int k = ulps(rng_); k != 0; k += k > 0 ? -1 : 1)
      v = std::nextafter(
          v, k > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    return v;
  }
  std::mt19937 rng_;
};

void ExpectSameAnswers(const Polygon2D& a, const Polygon2D& b) {
  ASSERT_EQ(Math2D::PolyIntersectPoly(a, b), literal::PolyIntersectPoly(a, b));
  ASSERT_EQ(Math2D::PolyInPoly(a, b), literal::PolyInPoly(a, b));
  ASSERT_EQ(Math2D::PolyInPoly(b, a), literal::PolyInPoly(b, a));
  ASSERT_EQ(Math2D::PolyCollidePoly(a, b), literal::PolyCollidePoly(a, b));
  // Only the points of b are tested against a, so callers swap the arguments to cover the other
  // direction.
  for (const Vector2DRef& p : b.points()) ASSERT_EQ(Math2D::PointInPoly(*p, a), literal::PointInPoly(*p, a));
}

TEST(PolygonRelationsAgreementTest, SmallGridOutlines) {
  RandomOutlines outlines(7);
  for (int i = 0; i < 20000; ++i) {
    const Polygon2D a = outlines.Next(12), b = outlines.Next(12);
    // A failed assertion inside the helper leaves only the helper; the wrapper ends the loop and
    // names the case.
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(a, b)) << "case " << i;
  }
}

TEST(PolygonRelationsAgreementTest, CutterAgainstLongOutlines) {
  RandomOutlines outlines(11);
  for (int i = 0; i < 300; ++i) {
    const Polygon2D ground = outlines.Traced(400), cutter = outlines.Next(60);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(ground, cutter)) << "case " << i;
    ASSERT_NO_FATAL_FAILURE(ExpectSameAnswers(cutter, ground)) << "case " << i;
  }
}

TEST(PolygonRelationsAgreementTest, NonFiniteCoordinates) {
  Polygon2D broken = Square(0, 0, 2);
  // In the plain version, comparisons with NaN are false: edges at this vertex meet nothing, and
  // Quadrant falls through to 3. A shortcut in the kit, such as a bounds check, has to keep those
  // answers.
  broken.points()[2]->x = std::numeric_limits<double>::quiet_NaN();
  Polygon2D endless = Square(0, 0, 2);
  endless.points()[1]->x = std::numeric_limits<double>::infinity();
  for (const Polygon2D& other : {Square(0.5, 0.5, 0.5), Square(1, 1, 3), Square(5, 5, 1), broken, endless}) {
    ExpectSameAnswers(broken, other);
    ExpectSameAnswers(other, broken);
    ExpectSameAnswers(endless, other);
    ExpectSameAnswers(other, endless);
  }
}

}  // namespace
}  // namespace game

// Thick segments and polylines: the outlines that straight and freehand cuts erase.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "game/terrain/geometry/complex_cut.h"
#include "game/terrain/geometry/linear_cut.h"

namespace game {
namespace {

// Compares point by point, so the starting point and the winding count as well as the shape. The
// sizes are asserted first because the loop indexes `expected` by the length of `actual`. The
// tolerance suits expected values written to four decimals.
void ExpectPoints(const PointList& actual, const std::vector<Vector2D>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i]->x, expected[i].x, 1e-4) << "point " << i;
    EXPECT_NEAR(actual[i]->y, expected[i].y, 1e-4) << "point " << i;
  }
}

TEST(LinearCutTest, SquareEndedBandAroundTheSegment) {
  const Pair2D segment(MakePoint(1, 0), MakePoint(0, 0));
  const LinearCut cut = LinearCut::Create(segment, 1);
  // The band reaches size / sqrt(2) = 0.7071 past each end and to each side, which puts each
  // corner exactly 1, the size, from its end point. The outline runs clockwise from the side of A.
  ExpectPoints(cut.GetPointsList(),
               {{1.7071, 0.7071}, {1.7071, -0.7071}, {-0.7071, -0.7071}, {-0.7071, 0.7071}});
  // The multiplier scales the band; the segment's own points stay put.
  ExpectPoints(cut.GetPointsList(2),
               {{2.4142, 1.4142}, {2.4142, -1.4142}, {-1.4142, -1.4142}, {-1.4142, 1.4142}});
  EXPECT_EQ(segment.A->x, 1);
}

TEST(LinearCutTest, NoSegmentLogsAndGivesNothing) {
  // Must exist before the call so that it catches the error.
  bloom::LogCapture log;
  EXPECT_TRUE(LinearCut::Create(std::nullopt, 1).GetPointsList().empty());
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Linear Cut generation issue"), 1);
}

// Makes new points in a shared list, so a test can keep the list and move its points after handing
// it to a cut.
std::shared_ptr<PointList> Polyline(const std::vector<Vector2D>& points) {
  auto list = std::make_shared<PointList>();
  for (const Vector2D& p : points) list->push_back(MakePoint(p.x, p.y));
  return list;
}

TEST(ComplexCutTest, TwoPointsGiveTheTwoPointedCaps) {
  const ComplexCut cut = ComplexCut::Create(Polyline({{0, 0}, {2, 0}}), 0.5f);
  // Cap corners lie `h` beyond the end point and `s` to either side: here about 0.866 and 0.5, a
  // distance of 2 * s = 1.
  const double s = 0.5, h = std::sqrt(3.0) * s;
  // End cap around (2, 0) facing +x, then start cap around (0, 0) facing -x.
  ExpectPoints(cut.GetPointsList(), {{2 + h, -s}, {2 + h, s}, {-h, s}, {-h, -s}});
}

TEST(ComplexCutTest, CornerIsOffsetToBothSides) {
  const ComplexCut cut = ComplexCut::Create(Polyline({{0, 0}, {1, 0}, {1, 1}}), 1);
  // Size 1 times the multiplier 0.25 gives s = 0.25. The bend at (1, 0) becomes an outer corner
  // (1.25, -0.25) and an inner one (0.75, 0.25), with the end cap listed between them and the
  // start cap last.
  const double s = 0.25, h = std::sqrt(3.0) * s;
  ExpectPoints(cut.GetPointsList(0.25f),
               {{1 + s, -s}, {1 + s, 1 + h}, {1 - s, 1 + h}, {1 - s, s}, {-h, s}, {-h, -s}});
}

TEST(ComplexCutTest, TooFewPointsOrNoListGiveNothing) {
  EXPECT_TRUE(ComplexCut::Create(Polyline({{1, 1}}), 1).GetPointsList().empty());
  EXPECT_TRUE(ComplexCut::Create(Polyline({}), 1).GetPointsList().empty());
  // Starts after the two short lists, so the single error counted belongs to the missing list.
  bloom::LogCapture log;
  EXPECT_TRUE(ComplexCut::Create(nullptr, 1).GetPointsList().empty());
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "Complex Cut generation issue"), 1);
}

TEST(ComplexCutTest, ReadsThePolylineWhenAskedNotWhenMade) {
  auto line = Polyline({{0, 0}, {2, 0}});
  const ComplexCut cut = ComplexCut::Create(line, 0.5f);
  // Moves the last point in place, after the cut was made. The first outline point belongs to the
  // end cap, so its x is about 4.866; a copy taken in Create would give 2.866.
  line->back()->Set(4, 0);
  EXPECT_NEAR(cut.GetPointsList().front()->x, 4 + std::sqrt(3.0) * 0.5, 1e-9);
}

}  // namespace
}  // namespace game

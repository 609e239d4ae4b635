/*
 * Turns a polyline and a width into one closed outline that runs once round the band.
 * GetPointsList takes the corner points of each side from OffsetSide and joins them with two
 * points at each end of the line, walking the second side backwards so that the ring returns to
 * its start. Points are copied before they are pushed, so the caller's line stays as it was.
 */
#include "game/terrain/geometry/complex_cut.h"

#include <algorithm>
#include <numbers>

#include "engine/core/log.h"
#include "game/terrain/geometry/pair2d.h"
#include "game/terrain/geometry/ring_queries.h"

namespace game {
namespace {

constexpr double kPi = std::numbers::pi;

Vector2DRef Pushed(const Vector2D& p, double rot, double distance) {
  Vector2DRef q = p.Copy();
  q->Push(rot, distance);
  return q;
}

// The corner points of the polyline offset sideways by offset: at every
// vertex, where the two neighbouring edges, moved over and stretched 10 past
// the vertex, meet. The wrap-around corners at the two ends are dropped.
PointList OffsetSide(const PointList& line, double offset) {
  PointList side;
  const std::vector<NeighbourIndex> around = NeighbourIndices(line);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Vector2D& a = *line[around[i].previous];
    const Vector2D& b = *line[i];
    const Vector2D& c = *line[around[i].next];
    const double rotA = Vector2D::Atan2(b, a), rotC = Vector2D::Atan2(b, c);
    Vector2D a0 = a, a1 = b, c0 = c, c1 = b;
    a0.Push(rotA - kPi / 2, offset);
    a1.Push(rotA - kPi / 2, offset);
    a1.Push(rotA, 10);
    // rotC points from c back to b, against the walking direction of rotA, so its quarter turn has
    // the opposite sign to land on the same side. With (0, 0), (10, 0), (10, 10) and offset 1 the
    // moved edges meet at (11, -1).
    c0.Push(rotC + kPi / 2, offset);
    c1.Push(rotC + kPi / 2, offset);
    c1.Push(rotC, 10);
    const ring::Crossing hit = ring::IntersectSegments(a0.x, a0.y, a1.x, a1.y, c0.x, c0.y, c1.x, c1.y);
    // On a straight run the two moved edges are parallel, so such a vertex adds no corner.
    if (hit.hit) side.push_back(MakePoint(hit.x, hit.y));
  }
  if (side.size() > 2) {
    side.pop_back();
    side.erase(side.begin());
  }
  return side;
}

}  // namespace

ComplexCut ComplexCut::Create(std::shared_ptr<PointList> points, float size) {
  ComplexCut cut;
  cut.pointsList = std::move(points);
  cut.size_ = size;
  return cut;
}

PointList ComplexCut::GetPointsList(float multiplier) const {
  if (!pointsList) {
    bloom::log::Error("Complex Cut generation issue");
    return {};
  }
  const float size = size_ * multiplier;
  const PointList line = *pointsList;
  const std::size_t n = line.size();
  if (n <= 1) return {};
  PointList plusSide, minusSide;
  // Two points have no inner corner; the outline is then just the four end points.
  if (n > 2) {
    plusSide = OffsetSide(line, size);
    minusSide = OffsetSide(line, -size);
  }
  PointList result = plusSide;
  const Vector2D& last = *line[n - 1];
  const double rotEnd = Vector2D::Atan2(last, *line[n - 2]);
  // 30 degrees off the line at twice the size is exactly size to the side, level with the offset
  // edges, and about 1.73 times size past the end.
  result.push_back(Pushed(last, rotEnd - kPi / 6, size * 2));
  result.push_back(Pushed(last, rotEnd + kPi / 6, size * 2));
  result.insert(result.end(), minusSide.rbegin(), minusSide.rend());
  const Vector2D& first = *line[0];
  const double rotStart = Vector2D::Atan2(first, *line[1]);
  result.push_back(Pushed(first, rotStart - kPi / 6, size * 2));
  result.push_back(Pushed(first, rotStart + kPi / 6, size * 2));
  return result;
}

}  // namespace game

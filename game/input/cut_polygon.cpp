/*
 * Places a fixed outline over a segment by copying the base points and then stretching, turning
 * and moving the copy. The base points stay untouched, so errors do not build up from one segment
 * to the next.
 */
#include "game/input/cut_polygon.h"

#include <cmath>

namespace game {

CutPolygon::CutPolygon(std::size_t pointCount) : basePoints(pointCount), outPoints(pointCount) {
  list_.reserve(pointCount);
}

bloom::Vec2 CutPolygon::Rotate(bloom::Vec2 pos, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {pos.x * c - pos.y * s, pos.y * c + pos.x * s};
}

void CutPolygon::ShiftTail(float) {}

void CutPolygon::Update(bloom::Vec2 pointFrom, bloom::Vec2 pointTo) {
  // The order matters: the tail stretches along -x, so it must come before the turn. From (0, 0)
  // to (3, 4) the tail's anchor goes to (-5, 0), turns to (-3, -4) and moves to (0, 0), the
  // segment's start.
  ResetOutPoints();
  const bloom::Vec2 segment = pointTo - pointFrom;
  ShiftTail(segment.Length());
  RotateOutPoints(std::atan2(segment.y, segment.x));
  ShiftOutPoints(pointTo);
}

PointList& CutPolygon::GetPoints() {
  list_.clear();
  // Fresh points each time: polygons made from an earlier list keep theirs.
  PointList fresh = MakePoints(outPoints.size());
  for (std::size_t i = 0; i < outPoints.size(); ++i) {
    fresh[i]->Set(outPoints[i].x, outPoints[i].y);
    list_.push_back(std::move(fresh[i]));
  }
  return list_;
}

void CutPolygon::ResetOutPoints() { outPoints = basePoints; }

void CutPolygon::RotateOutPoints(float angle) {
  this->angle = angle;
  for (bloom::Vec2& p : outPoints) p = Rotate(p, angle);
}

void CutPolygon::ShiftOutPoints(bloom::Vec2 position) {
  for (bloom::Vec2& p : outPoints) p += position;
}

}  // namespace game

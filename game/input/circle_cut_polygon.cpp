#include "game/input/circle_cut_polygon.h"

#include <algorithm>
#include <cassert>

namespace game {

CircleCutPolygon::CircleCutPolygon(float radious, int edgeCount)
    : CutPolygon(2 * static_cast<std::size_t>(std::max(edgeCount, 2))), edgeCount(std::max(edgeCount, 2)) {
  assert(edgeCount >= 2 && "a half circle needs at least its two end points");
  const std::size_t n = static_cast<std::size_t>(this->edgeCount);
  const float step = 180.0f / static_cast<float>(this->edgeCount - 1);
  const bloom::Vec2 spoke(radious, 0);
  // One angle walks down through both halves; the rear half starts one step
  // past the bottom, so its last point comes round to the top again.
  float degrees = 90;
  for (std::size_t i = 0; i < n; ++i) {
    basePoints[i] = Rotate(spoke, degrees * bloom::kDegToRad);
    degrees -= step;
  }
  basePoints[n] = basePoints[n - 1];
  for (std::size_t i = n + 1; i < 2 * n; ++i) {
    basePoints[i] = Rotate(spoke, degrees * bloom::kDegToRad);
    degrees -= step;
  }
  outPoints = basePoints;
}

void CircleCutPolygon::ShiftTail(float distance) {
  const std::size_t n = static_cast<std::size_t>(edgeCount);
  for (std::size_t i = n; i < 2 * n; ++i) outPoints[i].x -= distance;
}

}  // namespace game

/*
 * Builds the four corners of a straight cut by pushing copies of the segment's end points
 * diagonally outwards, in an order that walks round the band.
 */
#include "game/terrain/geometry/linear_cut.h"

#include <numbers>

#include "engine/core/log.h"

namespace game {

LinearCut LinearCut::Create(std::optional<Pair2D> pair, float size) {
  LinearCut cut;
  cut.pairCut = std::move(pair);
  cut.size_ = size;
  return cut;
}

PointList LinearCut::GetPointsList(float multiplier) const {
  if (!pairCut) {
    bloom::log::Error("Linear Cut generation issue");
    return {};
  }
  constexpr double kPi = std::numbers::pi;
  const float size = size_ * multiplier;
  const double rot = Vector2D::Atan2(*pairCut->A, *pairCut->B);
  PointList points;
  for (double side : {rot + kPi / 4, rot - kPi / 4}) {
    Vector2DRef p = pairCut->A->Copy();
    p->Push(side, size);
    points.push_back(std::move(p));
  }
  // The half turn makes B's corners point away from A. A (10, 0), B (0, 0) and size sqrt(2) give
  // (11, 1), (11, -1), (-1, -1), (-1, 1).
  for (double side : {rot + kPi / 4 + kPi, rot - kPi / 4 + kPi}) {
    Vector2DRef p = pairCut->B->Copy();
    p->Push(side, size);
    points.push_back(std::move(p));
  }
  return points;
}

}  // namespace game

/*
 * Builds two pointed cutter outlines with the tip at the origin and stretches them towards
 * negative x. The constructors fill basePoints and copy them to outPoints; ShiftTail then changes
 * only the x of tail points in outPoints.
 */
#include "game/input/pointed_cut_polygons.h"

namespace game {

CrystalCutPolygon::CrystalCutPolygon(float width)
    : CutPolygon(6), halpftWidth(width), shiftCenter(-0.5f * width) {
  const float middle = shiftCenter + 0.5f * halpftWidth;
  basePoints = {{middle, 0},  {shiftCenter, -halpftWidth}, {shiftCenter, -halpftWidth},
                {-middle, 0}, {shiftCenter, halpftWidth},  {shiftCenter, halpftWidth}};
  outPoints = basePoints;
}

void CrystalCutPolygon::ShiftTail(float distance) {
  const float middle = shiftCenter + 0.5f * halpftWidth;
  // Measured from point 1, which this method leaves alone, so a repeated call replaces the shift
  // instead of adding to it.
  outPoints[2].x = outPoints[1].x - distance;
  outPoints[3].x = outPoints[2].x - middle;
  outPoints[4].x = outPoints[5].x - distance;
}

TriangleCutPolygon::TriangleCutPolygon(float width) : CutPolygon(5) {
  const float back = -0.5f * width;
  basePoints = {{0, 0}, {back, -width}, {back, -width}, {back, width}, {back, width}};
  outPoints = basePoints;
}

void TriangleCutPolygon::ShiftTail(float distance) {
  outPoints[2].x = outPoints[1].x - distance;
  outPoints[3].x = outPoints[4].x - distance;
}

}  // namespace game

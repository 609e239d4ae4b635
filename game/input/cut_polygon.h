#pragma once
// Cut shapes: the outline the cutter erases for one stroke segment. A shape
// is built once in its own frame, anchored at the origin and facing +x. For
// every segment it is reset, stretched backwards by the segment's length (the
// tail), turned to the segment's direction and moved so that its anchor lies
// on the segment's end; its tail then reaches back to the segment's start.
//
// All arithmetic is in 32-bit floats, so a stroke erases the same pixels on
// every machine.

#include <vector>

#include "engine/core/math.h"
#include "game/terrain/geometry/vector2d.h"

namespace game {

class CutPolygon {
 public:
  virtual ~CutPolygon() = default;

  // The shape in its own frame, anchored at the origin, facing +x.
  std::vector<bloom::Vec2> basePoints;
  // The placed shape after the last Update; as many points as basePoints.
  std::vector<bloom::Vec2> outPoints;
  // Direction of the last segment, radians counter-clockwise from +x.
  double angle = 0;

  // Places the shape over the segment: anchor on pointTo, tail back to
  // pointFrom. A segment of length 0 only moves the shape (direction 0).
  void Update(bloom::Vec2 pointFrom, bloom::Vec2 pointTo);
  // The placed outline in outPoints order. The same list is returned and
  // refilled by every call: a caller that keeps the points must copy the list.
  PointList& GetPoints();

  // pos turned counter-clockwise about the origin, in single precision.
  static bloom::Vec2 Rotate(bloom::Vec2 pos, float angle);

  // Stretches the tail of the out points backwards (along -x) by distance.
  virtual void ShiftTail(float distance);

 protected:
  // Both point arrays get pointCount points at the origin.
  explicit CutPolygon(std::size_t pointCount = 0);

 private:
  void ResetOutPoints();
  void RotateOutPoints(float angle);
  void ShiftOutPoints(bloom::Vec2 position);

  PointList list_;
};

}  // namespace game

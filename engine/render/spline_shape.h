#pragma once
// A closed spline of control points, the outline of a piece of curved
// terrain. Each point has a position and two tangents (handles relative to
// it): the span from point i to point i + 1 is the cubic curve through
// position i, position i + right tangent i, position i+1 + left tangent i+1
// and position i+1. A smooth point whose tangents are both zero gets
// automatic tangents along the line through its neighbours; a corner point
// keeps the tangents it is given, so zero tangents make a sharp corner.
//
// The outline is the spline evaluated at `detail` steps a span (a span
// that is a straight line, as between two corners with zero tangents, is
// one step), in the object's local space. The renderer fills and edges it,
// and a polygon collider added to the object takes it as its path.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace bloom {

struct SplinePoint {
  Vec2 position{};
  Vec2 leftTangent{};   // towards the previous point
  Vec2 rightTangent{};  // towards the next point
  bool corner = false;
  constexpr bool operator==(const SplinePoint&) const = default;
};

// Written as {"position": [x, y], "leftTangent": [x, y], "rightTangent":
// [x, y], "corner": true}; all but "position" may be left out.
template <>
struct FieldTraits<SplinePoint> {
  static bool Load(const nlohmann::json& j, SplinePoint& v, LoadContext& ctx, const std::string& f);
  static void Save(const SplinePoint& v, nlohmann::json& out);
};

class SplineShapeController : public Component {
 public:
  static constexpr int kMinDetail = 1;
  static constexpr int kMaxDetail = 256;

  std::vector<SplinePoint> points;
  // Steps a curved span is divided into (kept within 1..256).
  int detail = 16;

  // The evaluated outline in local space, counter-clockwise, without
  // repeated points; empty for fewer than three points. Evaluated again
  // only after points or detail changed.
  const std::vector<Vec2>& Outline() const;
  // Grows whenever Outline() was evaluated anew.
  std::uint64_t outlineVersion() const;

  void Reflect(Reflector& r) override;

 private:
  mutable std::vector<SplinePoint> evaluatedPoints_;
  mutable int evaluatedDetail_ = 0;
  mutable bool evaluated_ = false;
  mutable std::vector<Vec2> outline_;
  mutable std::uint64_t version_ = 0;
};

// The outline of a closed spline (as SplineShapeController::Outline).
std::vector<Vec2> EvaluateClosedSpline(const std::vector<SplinePoint>& points, int detail);

}  // namespace bloom

/*
 * Turns a ring of control points into a closed polygon and reads and writes those points as JSON.
 * Evaluation first fills in missing tangents, then samples each span, drops repeated points and
 * finally makes the result counter-clockwise. The controller caches the polygon with a copy of the
 * settings it came from, and a version number tells users of the outline when to rebuild.
 */
#include "engine/render/spline_shape.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace bloom {
namespace {

// Closer points than this (local units) are one point of the outline.
constexpr float kSamePoint = 1e-5f;

bool IsZero(Vec2 v) { return v.x == 0 && v.y == 0; }

// A zero vector stays zero instead of becoming NaN through a division by zero.
Vec2 Normalized(Vec2 v) {
  const float length = v.Length();
  return length > 0 ? v / length : Vec2{};
}

// Smooth points without tangents lean along the line through their
// neighbours, each handle a third of the way to its neighbour, so curves
// neither overshoot short spans nor flatten long ones.
void FillAutomaticTangents(std::vector<SplinePoint>& points) {
  const std::size_t n = points.size();
  std::vector<SplinePoint> given = points;
  for (std::size_t i = 0; i < n; ++i) {
    SplinePoint& p = points[i];
    // One tangent that is set is enough to keep both as given.
    if (p.corner || !IsZero(p.leftTangent) || !IsZero(p.rightTangent)) continue;
    // Adding n before subtracting keeps the unsigned index from wrapping: for i = 0 and n = 4 the
    // previous point is 3.
    const Vec2 previous = given[(i + n - 1) % n].position, next = given[(i + 1) % n].position;
    const Vec2 direction = Normalized(next - previous);
    // With neighbours at (0, 0) and (9, 0) and the point at (3, 0), the right handle is (2, 0) and
    // the left one (-1, 0). If both neighbours coincide there is no direction and the tangents
    // stay zero.
    p.rightTangent = direction * ((next - p.position).Length() / 3);
    p.leftTangent = -direction * ((p.position - previous).Length() / 3);
  }
}

Vec2 Bezier(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
  const float s = 1 - t;
  return a * (s * s * s) + b * (3 * s * s * t) + c * (3 * s * t * t) + d * (t * t * t);
}

// The shoelace sum, positive for a counter-clockwise outline: the unit square gives 2.
float TwiceArea(const std::vector<Vec2>& outline) {
  float twice = 0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
    twice += outline[j].x * outline[i].y - outline[i].x * outline[j].y;
  return twice;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

std::vector<Vec2> EvaluateClosedSpline(const std::vector<SplinePoint>& given, int detail) {
  std::vector<Vec2> outline;
  if (given.size() < 3) return outline;
  for (const SplinePoint& p : given)
    if (!Finite(p.position) || !Finite(p.leftTangent) || !Finite(p.rightTangent)) return outline;
  std::vector<SplinePoint> points = given;
  FillAutomaticTangents(points);
  const int steps = std::clamp(detail, SplineShapeController::kMinDetail, SplineShapeController::kMaxDetail);
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const SplinePoint& from = points[i];
    const SplinePoint& to = points[(i + 1) % n];
    const Vec2 a = from.position, b = from.position + from.rightTangent;
    const Vec2 c = to.position + to.leftTangent, d = to.position;
    // Tested after the automatic tangents are filled in, so a smooth point normally makes its
    // spans curved.
    const bool straight = IsZero(from.rightTangent) && IsZero(to.leftTangent);
    const int spanSteps = straight ? 1 : steps;
    for (int s = 0; s < spanSteps; ++s) {
      // t stops short of 1, because the span's end is the next span's start. Four steps sample 0,
      // 0.25, 0.5 and 0.75.
      const Vec2 p = Bezier(a, b, c, d, static_cast<float>(s) / static_cast<float>(spanSteps));
      if (outline.empty() || (p - outline.back()).LengthSquared() > kSamePoint * kSamePoint)
        outline.push_back(p);
    }
  }
  // The loop above compares only with the point before, so the last points may still coincide with
  // the first across the seam.
  while (outline.size() > 1 && (outline.front() - outline.back()).LengthSquared() <= kSamePoint * kSamePoint)
    outline.pop_back();
  if (outline.size() < 3) return {};
  // The edge strips take their outward side from this winding.
  if (TwiceArea(outline) < 0) std::reverse(outline.begin(), outline.end());
  return outline;
}

const std::vector<Vec2>& SplineShapeController::Outline() const {
  // Settings are plain fields (content loads them directly), so the
  // outline follows them by comparison rather than by setters.
  if (!evaluated_ || evaluatedDetail_ != detail || evaluatedPoints_ != points) {
    outline_ = EvaluateClosedSpline(points, detail);
    evaluatedPoints_ = points;
    evaluatedDetail_ = detail;
    evaluated_ = true;
    ++version_;
  }
  return outline_;
}

// Evaluates first, so that an edit to the fields shows in the number even if nobody has asked for
// the outline since.
std::uint64_t SplineShapeController::outlineVersion() const {
  Outline();
  return version_;
}

void SplineShapeController::Reflect(Reflector& r) {
  r("points", points);
  r("detail", detail);
}

bool FieldTraits<SplinePoint>::Load(const nlohmann::json& j, SplinePoint& v, LoadContext& ctx,
                                    const std::string& f) {
  if (!j.is_object()) {
    ctx.Error(f, "expected a spline point object with a \"position\", got " + detail::JsonTypeName(j));
    return false;
  }
  // Filled apart from `v`, which therefore stays untouched when any part fails to load.
  SplinePoint loaded;
  bool hasPosition = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string field = f + "." + it.key();
    if (it.key() == "position") {
      if (!FieldTraits<Vec2>::Load(*it, loaded.position, ctx, field)) return false;
      hasPosition = true;
    } else if (it.key() == "leftTangent") {
      if (!FieldTraits<Vec2>::Load(*it, loaded.leftTangent, ctx, field)) return false;
    } else if (it.key() == "rightTangent") {
      if (!FieldTraits<Vec2>::Load(*it, loaded.rightTangent, ctx, field)) return false;
    } else if (it.key() == "corner") {
      if (!FieldTraits<bool>::Load(*it, loaded.corner, ctx, field)) return false;
    } else {
      // Unknown keys are errors, so a misspelt tangent is reported and not silently replaced by an
      // automatic one.
      ctx.Error(field, "unknown part of a spline point");
      return false;
    }
  }
  if (!hasPosition) {
    ctx.Error(f, "a spline point needs a \"position\"");
    return false;
  }
  v = loaded;
  return true;
}

// Parts left out here equal the defaults that Load starts from, so they come back the same.
void FieldTraits<SplinePoint>::Save(const SplinePoint& v, nlohmann::json& out) {
  out = nlohmann::json::object();
  FieldTraits<Vec2>::Save(v.position, out["position"]);
  if (!IsZero(v.leftTangent)) FieldTraits<Vec2>::Save(v.leftTangent, out["leftTangent"]);
  if (!IsZero(v.rightTangent)) FieldTraits<Vec2>::Save(v.rightTangent, out["rightTangent"]);
  if (v.corner) out["corner"] = true;
}

}  // namespace bloom

#include "game/terrain/edge_shade.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <vector>

#include "engine/render/raster_blend.h"

namespace game {
namespace {

// The widest turn one corner segment covers: a corner is rounded with
// segments tangent to the band's circle, at most 3% further out than it.
constexpr double kMaxCornerStep = 0.5;
// Turns smaller than this (radians) are straight on.
constexpr double kStraight = 1e-9;
// How far the turns of a convex ring may add up beyond one full turn
// (rounding); a ring that winds further crosses itself.
constexpr double kWindingSlack = 1e-3;

struct Point {
  double x = 0, y = 0;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double Length(Point a) { return std::hypot(a.x, a.y); }
Point Direction(double angle) { return {std::cos(angle), std::sin(angle)}; }

// The ring's points without repeats (the closing point included); empty
// when a point is missing or not a number.
std::vector<Point> DistinctPoints(const PointList& points) {
  std::vector<Point> ring;
  ring.reserve(points.size());
  for (const Vector2DRef& p : points) {
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return {};
    const Point q{p->x, p->y};
    if (ring.empty() || q.x != ring.back().x || q.y != ring.back().y) ring.push_back(q);
  }
  while (ring.size() > 1 && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
    ring.pop_back();
  return ring;
}

// Signed angle from the edge into point i to the edge out of it.
double Turn(const std::vector<Point>& ring, std::size_t i) {
  const std::size_t n = ring.size();
  const Point in = ring[i] - ring[(i + n - 1) % n];
  const Point out = ring[(i + 1) % n] - ring[i];
  return std::atan2(Cross(in, out), Dot(in, out));
}

bool IsConvex(const std::vector<Point>& ring) {
  if (ring.size() < 3) return false;
  bool left = false, right = false;
  double total = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const double turn = Turn(ring, i);
    left = left || turn > kStraight;
    right = right || turn < -kStraight;
    total += turn;
  }
  return !(left && right) && std::fabs(total) < 2 * std::numbers::pi + kWindingSlack;
}

class MeshBuilder {
 public:
  int Add(Point p) {
    mesh_.vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y), 0});
    return static_cast<int>(mesh_.vertices.size()) - 1;
  }
  void Triangle(int a, int b, int c) { mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c}); }
  bool empty() const { return mesh_.triangles.empty(); }
  bloom::Mesh Finish() {
    mesh_.RecalculateBounds();
    return std::move(mesh_);
  }

 private:
  bloom::Mesh mesh_;
};

// The points rounding a corner at p on the side where its edges part:
// `normal` is that side's unit normal of the edge in, the turn is the signed
// angle to the edge out. Each point lies where tangents of the circle of
// radius width meet, so no point of the circle is left outside.
template <class AddPoint>
void CornerPoints(Point p, Point normal, double turn, double width, AddPoint&& add) {
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / kMaxCornerStep)));
  const double half = turn / (2 * steps);
  const double reach = width / std::cos(half);
  const double start = std::atan2(normal.y, normal.x);
  for (int k = 0; k < steps; ++k) add(p + Direction(start + (2 * k + 1) * half) * reach);
}

// A convex ring grown outwards, as a fan.
void AddGrownRing(const std::vector<Point>& ring, double width, MeshBuilder& mesh) {
  const std::size_t n = ring.size();
  double area2 = 0;
  for (std::size_t i = 0; i < n; ++i) area2 += Cross(ring[i], ring[(i + 1) % n]);
  // Outwards is to the right of the edges of a counter-clockwise ring.
  const double outwards = area2 > 0 ? 1 : -1;
  std::vector<int> fan;
  for (std::size_t i = 0; i < n; ++i) {
    const Point in = ring[i] - ring[(i + n - 1) % n];
    const Point normal = Point{in.y, -in.x} * (outwards / Length(in));
    CornerPoints(ring[i], normal, Turn(ring, i), width, [&](Point q) { fan.push_back(mesh.Add(q)); });
  }
  for (std::size_t k = 1; k + 1 < fan.size(); ++k) mesh.Triangle(fan[0], fan[k], fan[k + 1]);
}

// A strip of half-width `width` along every edge, and the round corners
// where neighbouring strips part.
void AddRingStrip(const std::vector<Point>& ring, double width, MeshBuilder& mesh) {
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point a = ring[i], b = ring[(i + 1) % n];
    const Point edge = b - a;
    const Point left = Point{-edge.y, edge.x} * (width / Length(edge));
    const int q0 = mesh.Add(a + left), q1 = mesh.Add(b + left);
    const int q2 = mesh.Add(b - left), q3 = mesh.Add(a - left);
    mesh.Triangle(q0, q1, q2);
    mesh.Triangle(q0, q2, q3);
  }
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    const double turn = Turn(ring, i);
    if (std::fabs(turn) < kStraight) continue;
    const Point in = ring[i] - ring[(i + n - 1) % n];
    // A left turn parts the strips on the right, a right turn on the left.
    const double side = turn > 0 ? 1 : -1;
    const Point normal = Point{in.y, -in.x} * (side / Length(in));
    const Point out = ring[(i + 1) % n] - ring[i];
    const Point outNormal = Point{out.y, -out.x} * (side / Length(out));
    const int centre = mesh.Add(ring[i]);
    int previous = mesh.Add(ring[i] + normal * width);
    CornerPoints(ring[i], normal, turn, width, [&](Point q) {
      const int next = mesh.Add(q);
      mesh.Triangle(centre, previous, next);
      previous = next;
    });
    mesh.Triangle(centre, previous, mesh.Add(ring[i] + outNormal * width));
  }
}

}  // namespace

std::optional<bloom::Mesh> EdgeShadeMesh(const Polygon2D& polygon, float width) {
  if (!(width > 0) || !std::isfinite(width)) return std::nullopt;
  const std::vector<Point> outline = DistinctPoints(polygon.points());
  if (outline.size() < 3) return std::nullopt;
  MeshBuilder mesh;
  if (polygon.holes().empty() && IsConvex(outline)) {
    AddGrownRing(outline, width, mesh);
  } else {
    AddRingStrip(outline, width, mesh);
    for (const Polygon2D& hole : polygon.holes()) {
      const std::vector<Point> ring = DistinctPoints(hole.points());
      if (ring.size() >= 2) AddRingStrip(ring, width, mesh);
    }
  }
  if (mesh.empty()) return std::nullopt;
  return mesh.Finish();
}

void ShadePicture(const bloom::PixelSurface& picture, bloom::Color color, bloom::PixelSurface& out) {
  if (out.width() != picture.width() || out.height() != picture.height())
    out = bloom::PixelSurface(picture.width(), picture.height());
  const bloom::Rgba8 shade = bloom::ToRgba8(color);
  const std::span<const bloom::Rgba8> from = picture.pixels();
  const std::span<bloom::Rgba8> to = out.pixels();
  for (std::size_t i = 0; i < from.size(); ++i)
    to[i] = {bloom::Lerp255(from[i].r, shade.r, shade.a), bloom::Lerp255(from[i].g, shade.g, shade.a),
             bloom::Lerp255(from[i].b, shade.b, shade.a), 255};
}

}  // namespace game

namespace bloom {

bool FieldTraits<game::EdgeShade>::Load(const nlohmann::json& j, game::EdgeShade& v, LoadContext& ctx,
                                        const std::string& f) {
  if (!j.is_object()) {
    ctx.Error(f, "expected an object with \"width\" and \"color\", got " + detail::JsonTypeName(j));
    return false;
  }
  game::EdgeShade loaded = v;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "width") {
      if (!it->is_number() || !std::isfinite(it->get<float>()) || it->get<float>() < 0) {
        ctx.Error(f + ".width", "expected a number of at least 0");
        return false;
      }
      loaded.width = it->get<float>();
    } else if (it.key() == "color") {
      if (!detail::LoadFloats(*it, &loaded.color.r, 4, ctx, f + ".color")) return false;
    } else {
      ctx.Error(f + "." + it.key(), "unknown part of the edge shade");
      return false;
    }
  }
  v = loaded;
  return true;
}

void FieldTraits<game::EdgeShade>::Save(const game::EdgeShade& v, nlohmann::json& out) {
  out = {{"width", v.width}, {"color", {v.color.r, v.color.g, v.color.b, v.color.a}}};
}

}  // namespace bloom

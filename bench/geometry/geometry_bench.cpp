// The two hot paths of a cut: testing the cut against a ground outline in
// world space, and triangulating the cut into its erase mesh. Baselines in
// the same run: the plain every-edge tests, and ear clipping.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/terrain/geometry/math2d.h"
#include "game/terrain/geometry/polygon2d.h"
#include "game/terrain/geometry/polygon_triangulator2d.h"
#include "game/terrain/geometry/triangulation_wrapper.h"
#include "tests/game/geometry/literal_geometry.h"

namespace game {
namespace {

constexpr int kCutterEdges = 30;  // per half circle: 60 outline points

// The stroke cutter's capsule of radius 1 from `from` to `to`, in world space:
// the front half circle about `to`, the rear half about `from`.
Polygon2D Cutter(bloom::Vec2 from, bloom::Vec2 to) {
  const float step = 180.0f / (kCutterEdges - 1);
  const bloom::Vec2 d = to - from;
  const float length = d.Length(), angle = std::atan2(d.y, d.x);
  Polygon2D cutter;
  for (int i = 0; i < 2 * kCutterEdges; ++i) {
    const int k = i < kCutterEdges ? i : i - 1;  // point n repeats point n - 1
    const float a = (90 - k * step) * bloom::kDegToRad;
    bloom::Vec2 p(std::cos(a), std::sin(a));
    if (i >= kCutterEdges) p.x -= length;
    const float c = std::cos(angle), s = std::sin(angle);
    cutter.AddPoint(bloom::Vec2(p.x * c - p.y * s, p.y * c + p.x * s) + to);
  }
  return cutter;
}

// A ground piece as traced from a sprite: 400 points round a bumpy blob of
// radius about 6, in the ground object's local space.
Polygon2D GroundOutline() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> bump(-0.15, 0.15);
  Polygon2D ground;
  for (int i = 0; i < 400; ++i) {
    const double a = 2 * 3.141592653589793 * i / 400;
    const double r = 6 + 0.5 * std::sin(5 * a) + bump(rng);
    ground.AddPoint(MakePoint(r * std::cos(a), r * std::sin(a)));
  }
  return ground;
}

// A scene with a rotated, scaled ground object, as a level holds it.
struct GroundScene {
  bloom::Engine engine;
  bloom::GameObject* ground = engine.activeScene().CreateObject("Ground");
  Polygon2D outline = GroundOutline();
  GroundScene() {
    ground->transform().SetLocalPosition({3, -2, 0});
    ground->transform().SetLocalRotation(bloom::Quat::FromEulerZDegrees(10));
    ground->transform().SetLocalScale({0.8f, 0.8f, 1});
  }
};

// Where the stroke runs relative to the ground (radius about 4.8 in world
// units, centred on (3, -2)), and whether it touches it.
struct Placement {
  Polygon2D (*cut)();
  bool touches;
};
Polygon2D CutAcrossTheSurface() { return Cutter({3, 1.5f}, {3.5f, 3.5f}); }
Polygon2D CutInsideTheGround() { return Cutter({2, -2}, {4, -1}); }
Polygon2D CutAwayFromTheGround() { return Cutter({12, 8}, {13, 9}); }
constexpr Placement kAcross{CutAcrossTheSurface, true}, kInside{CutInsideTheGround, true},
    kApart{CutAwayFromTheGround, false};

template <const Placement& P>
void BM_PolyCollidePoly(benchmark::State& state) {
  GroundScene scene;
  const Polygon2D cut = P.cut();
  if (Math2D::PolyCollidePoly(cut, scene.outline.ToWorldSpace(scene.ground->transform())) != P.touches)
    state.SkipWithError("the cut is not where it should be");
  for (auto _ : state) {
    const Polygon2D world = scene.outline.ToWorldSpace(scene.ground->transform());
    benchmark::DoNotOptimize(Math2D::PolyCollidePoly(cut, world));
  }
}

template <const Placement& P>
void BM_PolyCollidePolyLiteral(benchmark::State& state) {
  GroundScene scene;
  const Polygon2D cut = P.cut();
  for (auto _ : state) {
    const Polygon2D world = scene.outline.ToWorldSpace(scene.ground->transform());
    benchmark::DoNotOptimize(literal::PolyCollidePoly(cut, world));
  }
}

BENCHMARK(BM_PolyCollidePoly<kAcross>)->Name("BM_PolyCollidePoly/60x400");
BENCHMARK(BM_PolyCollidePoly<kInside>)->Name("BM_PolyCollidePoly/60x400/inside");
BENCHMARK(BM_PolyCollidePoly<kApart>)->Name("BM_PolyCollidePoly/60x400/apart");
BENCHMARK(BM_PolyCollidePolyLiteral<kAcross>)->Name("BM_PolyCollidePolyLiteral/60x400");
BENCHMARK(BM_PolyCollidePolyLiteral<kInside>)->Name("BM_PolyCollidePolyLiteral/60x400/inside");

void BM_ToWorldSpace(benchmark::State& state) {
  GroundScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(scene.outline.ToWorldSpace(scene.ground->transform()));
}
BENCHMARK(BM_ToWorldSpace)->Name("BM_ToWorldSpace/400");

// The erase mesh of one cut: clockwise already, so every run sees the same input.
Polygon2D EraseShape() {
  Polygon2D cut = Cutter({0, 0}, {1.5f, 0.5f});
  cut.Normalize();
  return cut;
}

void BM_Triangulate(benchmark::State& state) {
  const Polygon2D cut = EraseShape();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        PolygonTriangulator2D::Triangulate(cut, {0, 0}, {0, 0}, Triangulation::Advanced));
}
BENCHMARK(BM_Triangulate)->Name("BM_Triangulate/60");

void BM_TriangulateLegacy(benchmark::State& state) {
  const Polygon2D cut = EraseShape();
  for (auto _ : state)
    benchmark::DoNotOptimize(PolygonTriangulator2D::Triangulate(cut, {0, 0}, {0, 0}, Triangulation::Legacy));
}
BENCHMARK(BM_TriangulateLegacy)->Name("BM_TriangulateLegacy/60");

void BM_TriangulationWrapper(benchmark::State& state) {
  TriangulationWrapper::Polygon record;
  const Polygon2D cut = EraseShape();
  for (const Vector2DRef& p : cut.points()) {
    record.outside.push_back(p->ToVec2());
    record.outsideUVs.push_back(p->ToVec2());
  }
  for (auto _ : state) benchmark::DoNotOptimize(TriangulationWrapper::CreateMesh(record));
}
BENCHMARK(BM_TriangulationWrapper)->Name("BM_TriangulationWrapper/60");

}  // namespace
}  // namespace game

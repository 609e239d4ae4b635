// The measurement behind the choice of shapes for static polygon colliders
// (PhysicsSettings::staticPolygonShapes): every choice runs the same water
// scenes, and the counters say how many drops ended inside the ground or fell
// out of it, and how far drops rolled over bumpy traced ground.
//   BM_StaticGroundShapes/<scene>/<shapes>, shapes 0 convex pieces, 1 chain
//   loops, 2 two-sided edges; scenes:
//   0 a pool of 1000 drops whose basin is traced anew 50 times (same picture),
//   1 the same, with a basin floor that rises 4 pixels (more than a drop's
//     radius) under the water at every other trace,
//   2 1000 drops falling 8 units onto a shelf 6 pixels thick,
//   3 20 drops with friction, one at a time, rolling 2 s down a bumpy traced
//     slope: the mean distance along x ("travel") against a drop on one
//     straight edge of the same slope ("straight_travel") shows whether
//     seams catch them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/physics/water_scene.h"
#include "engine/physics/edge_collider2d.h"

namespace bloom::bench {
namespace {

struct Outcome {
  int inside = 0;  // drop centres in the solid at the end
  int lost = 0;    // drops that went through the ground
  float travel = 0;
};

Outcome PoolRetraced(StaticPolygonShapes shapes, bool raiseFloor) {
  WaterScene s(shapes);
  const Picture low = Basin(), high = Basin(4);
  s.TracedGround(low);
  s.Pour(1000);
  for (int i = 0; i < 150; ++i) s.Step();
  for (int trace = 0; trace < 50; ++trace) {
    s.Retrace(raiseFloor ? (trace % 2 == 0 ? &high : &low) : nullptr);
    for (int i = 0; i < 10; ++i) s.Step();
  }
  Outcome o;
  for (GameObject* d : s.drops()) {
    const Vec2 p = d->transform().position().xy();
    // The last trace is of the low floor.
    o.inside += low.SolidAt(p);
    o.lost += p.y < -3;
  }
  return o;
}

Outcome FastDrops(StaticPolygonShapes shapes) {
  WaterScene s(shapes);
  // A shelf 6 pixels thick across the middle of a 10 x 6 unit picture.
  const Picture shelf{320, 192, [](float, float y) { return y >= 93 && y < 99; }};
  s.TracedGround(shelf);
  for (int i = 0; i < 1000; ++i) s.Drop({-4.5f + 0.009f * i, 8 + 0.3f * (i % 10)}, 0);
  for (int i = 0; i < 150; ++i) s.Step();
  Outcome o;
  for (GameObject* d : s.drops()) {
    const Vec2 p = d->transform().position().xy();
    o.inside += shelf.SolidAt(p);
    o.lost += std::fabs(p.x) < 4.9f && p.y < 0;
  }
  return o;
}

// A slope of 1 in 4 with bumps of a pixel or two, traced into many short segments.
float BumpyTop(float x) { return 150 - x / 4 + 1.5f * std::sin(x / 7) + 0.8f * std::sin(x / 2.3f); }

Outcome Rolling(StaticPolygonShapes shapes) {
  const Picture slope{320, 192, [](float x, float y) { return y < BumpyTop(x); }};
  constexpr int kDrops = 20;
  Outcome o;
  // One drop at a time, each released at rest just above the ground at its own place.
  for (int i = 0; i < kDrops; ++i) {
    WaterScene s(shapes);
    s.TracedGround(slope);
    const float px = 10 + 3.7f * i;
    const Vec2 start{px / kPixelsPerUnit - 5, (BumpyTop(px) + 5) / kPixelsPerUnit - 3};
    GameObject* d = s.Drop(start, 0.4f);
    for (int k = 0; k < 100; ++k) s.Step();
    const Vec2 end = d->transform().position().xy();
    o.travel += (end.x - start.x) / kDrops;
    o.inside += slope.SolidAt(end);
    o.lost += end.y < -3;
  }
  return o;
}

// The baseline for rolling: the same drop on one straight edge of the same slope.
float RollingOnAStraightEdge() {
  WaterScene s;
  GameObject* edge = s.scene().CreateObject("Edge");
  edge->AddComponent<EdgeCollider2D>()->SetPoints(
      {{-5, 150 / kPixelsPerUnit - 3}, {5, 70 / kPixelsPerUnit - 3}});
  const Vec2 start{-4.5f, (150 - 16 / 4.0f + 5) / kPixelsPerUnit - 3};
  GameObject* d = s.Drop(start, 0.4f);
  for (int k = 0; k < 100; ++k) s.Step();
  return d->transform().position().x - start.x;
}

void BM_StaticGroundShapes(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const auto shapes = static_cast<StaticPolygonShapes>(state.range(1));
  Outcome o;
  for (auto _ : state) {
    switch (scene) {
      case 0:
        o = PoolRetraced(shapes, false);
        break;
      case 1:
        o = PoolRetraced(shapes, true);
        break;
      case 2:
        o = FastDrops(shapes);
        break;
      default:
        o = Rolling(shapes);
        break;
    }
  }
  state.counters["inside"] = o.inside;
  state.counters["lost"] = o.lost;
  if (scene == 3) {
    state.counters["travel"] = o.travel;
    state.counters["straight_travel"] = RollingOnAStraightEdge();
  }
}
BENCHMARK(BM_StaticGroundShapes)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bloom::bench

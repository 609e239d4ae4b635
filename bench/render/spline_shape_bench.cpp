// A spline shape rendered by a camera into a 1024 x 1024 target: a curved
// ground of 40 control points (corners at its foot, smooth along its top)
// with a tiled fill and an edge along its upward sides, the picture the
// buffer camera of a curved ground renders at every pass. Beside it, in the
// same run, the same camera drawing a 1024 x 1024 sprite that covers the
// same box: the picture a sprite ground's pass starts from.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"
#include "engine/render/spline_shape.h"
#include "engine/render/spline_shape_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace bloom {
namespace {

constexpr int kControlPoints = 40;
constexpr float kHalfSide = 5;  // the ground fills a 10 x 10 view

std::shared_ptr<Texture> Picture(int width, int height, bool grass) {
  auto texture = std::make_shared<Texture>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto shade = static_cast<std::uint8_t>(60 + (x * 7 + y * 3) % 50);
      const bool blade = !grass || y < height * (0.5 + 0.4 * std::abs(std::sin(x * 0.4)));
      texture->mutableSurface().set(x, y,
                                    {shade, grass ? std::uint8_t{150} : std::uint8_t{80}, 40,
                                     blade ? std::uint8_t{255} : std::uint8_t{0}});
    }
  return texture;  // bilinear, as pictures load
}

std::vector<SplinePoint> CurvedGround() {
  std::vector<SplinePoint> points;
  points.push_back({.position = {-kHalfSide, -kHalfSide}, .corner = true});
  points.push_back({.position = {kHalfSide, -kHalfSide}, .corner = true});
  const int top = kControlPoints - 2;
  for (int i = 0; i < top; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(top - 1);
    const float x = kHalfSide - 2 * kHalfSide * t;
    points.push_back({.position = {x, 2.5f + 1.5f * std::sin(t * 9)}, .corner = i == 0 || i == top - 1});
  }
  return points;
}

class RenderScene {
 public:
  RenderScene() {
    log::SetQuietInfo(true);
    engine_.AddModule<RenderModule>(CreateHeadlessDisplay(16, 16));
    GameObject* o = engine_.activeScene().CreateObject("Camera");
    o->transform().SetPosition({0, 0, -10});
    camera_ = o->AddComponent<Camera>();
    camera_->orthographicSize = kHalfSide;
    camera_->targetTexture = std::make_shared<RenderTexture>(1024, 1024);
  }
  Engine& engine() { return engine_; }
  void Render() { camera_->Render(); }

 private:
  Engine engine_;
  Camera* camera_ = nullptr;
};

void BM_SplineShapeRender(benchmark::State& state) {
  RenderScene scene;
  GameObject* o = scene.engine().activeScene().CreateObject("Ground");
  o->AddComponent<SplineShapeController>()->points = CurvedGround();
  auto* renderer = o->AddComponent<SplineShapeRenderer>();
  renderer->fillTexture = Picture(256, 256, false);
  renderer->edgeTexture = Picture(256, 64, true);
  renderer->edgeHeight = 0.5f;
  renderer->edgesFacingUpOnly = true;
  scene.Render();  // the geometry is built once
  for (auto _ : state) scene.Render();
  state.counters["outlinePoints"] =
      static_cast<double>(o->GetComponent<SplineShapeController>()->Outline().size());
}

void BM_SpriteRender(benchmark::State& state) {
  RenderScene scene;
  GameObject* o = scene.engine().activeScene().CreateObject("Ground");
  const Rect whole{0, 0, 1024, 1024};
  o->AddComponent<SpriteRenderer>()->SetSprite(
      std::make_shared<Sprite>(Picture(1024, 1024, false), whole, Vec2(0.5f, 0.5f), 102.4f));
  for (auto _ : state) scene.Render();
}

BENCHMARK(BM_SplineShapeRender)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteRender)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bloom

// The render phase of a play-scene-like frame on the headless display: a background over the
// whole view, four 1024x1024 ground pictures with transparent margins and 60
// small drops, drawn by the main camera into a 540x960 screen. The baseline
// is clearing that screen, the least any frame costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace bloom {
namespace {

// A vertical gradient, as skies are.
std::shared_ptr<Texture> Gradient(int width, int height) {
  PixelSurface s(width, height);
  for (int y = 0; y < height; ++y)
    for (Rgba8& p : s.row(y)) p = {static_cast<std::uint8_t>(40 + y * 150 / height), 120, 200, 255};
  return std::make_shared<Texture>(std::move(s));
}

// An opaque disc with soft edges in a transparent square: a piece of ground.
std::shared_ptr<Texture> Blob(int side, Rgba8 colour, FilterMode filter) {
  PixelSurface s(side, side);
  const float c = side * 0.5f, r = side * 0.42f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c));
      const float a = std::clamp((r - d) / 2.0f, 0.0f, 1.0f);
      if (a > 0) s.set(x, y, {colour.r, colour.g, colour.b, static_cast<std::uint8_t>(a * 255)});
    }
  auto t = std::make_shared<Texture>(std::move(s));
  t->filter = filter;
  return t;
}

std::shared_ptr<Sprite> WholeSprite(std::shared_ptr<Texture> t, float pixelsPerUnit) {
  Rect r{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
  return std::make_shared<Sprite>(std::move(t), r, Vec2{0.5f, 0.5f}, pixelsPerUnit);
}

void AddSprite(Scene& scene, std::shared_ptr<Sprite> sprite, Vec3 position, float scale, int order) {
  GameObject* o = scene.CreateObject("Sprite");
  o->transform().SetPosition(position);
  o->transform().SetLocalScale({scale, scale, 1});
  auto* r = o->AddComponent<SpriteRenderer>();
  r->SetSprite(std::move(sprite));
  r->sortingOrder = order;
}

void BuildPlayLikeScene(Engine& engine) {
  Scene& scene = engine.activeScene();
  GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->orthographicSize = 5;

  // Background: 512x1024 stretched over the 5.625 x 10 view.
  AddSprite(scene, WholeSprite(Gradient(512, 1024), 100), {0, 0, 5}, 0.98f, -10);
  // Ground: four 1024x1024 pictures (read-back output is point-filtered), half scale.
  const Vec3 grounds[] = {{-1.5f, -2.6f, 0}, {1.5f, -2.6f, 0}, {-1.5f, 2.4f, 0}, {1.5f, 2.4f, 0}};
  for (const Vec3& g : grounds)
    AddSprite(scene, WholeSprite(Blob(1024, {120, 80, 40, 255}, FilterMode::Point), 100), g, 0.5f, 0);
  // Drops: 60 small bilinear sprites.
  auto drop = WholeSprite(Blob(32, {60, 140, 255, 255}, FilterMode::Bilinear), 100);
  for (int i = 0; i < 60; ++i)
    AddSprite(scene, drop, {-2.5f + (i % 10) * 0.55f, -1.5f + (i / 10) * 0.5f, 0}, 1.0f, 5);
}

void BM_Frame(benchmark::State& state, int width, int height) {
  Engine engine;
  auto& module = engine.AddModule<RenderModule>(CreateHeadlessDisplay(width, height));
  BuildPlayLikeScene(engine);
  engine.Frame(1.0f / 60);  // first frame: starts, first caches
  for (auto _ : state) {
    module.Render();
    benchmark::DoNotOptimize(module.lastFrame().pixels().data());
  }
}
BENCHMARK_CAPTURE(BM_Frame, 540x960, 540, 960)->Unit(benchmark::kMillisecond);

void BM_ScreenClear(benchmark::State& state, int width, int height) {
  PixelSurface screen(width, height);
  for (auto _ : state) {
    screen.Clear({10, 20, 30, 255});
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}
BENCHMARK_CAPTURE(BM_ScreenClear, 540x960, 540, 960)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bloom

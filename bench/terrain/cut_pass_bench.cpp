// One new cut on a 1024 x 1024 ground picture that already holds /N erases:
// the request, then the pass in the render (redraw, read-back, collider
// rebuild). BM_CutPass draws only the new erase over the previous output and
// re-traces only the changed pixels; BM_CutPassFull is the plain pass,
// redrawing the picture and every erase and tracing the whole picture. The
// /shade variants give every cut a 7-pixel edge shade.
//
// Each timed iteration starts from the same state: a fresh ground object
// whose first pass (untimed) drew the N prior erases.
//
// BM_CutPass/shape and BM_CutPass/mesh are the same cut on the same 1024 x
// 1024 ground as the other two kinds of destructible: a spline shape
// (rendered by its own buffer camera at every pass) and a picture shown on
// a quad (the pass also copies the output into the render texture).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"
#include "engine/render/render_registration.h"
#include "engine/render/spline_shape.h"
#include "engine/render/spline_shape_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/destruction2d_manager.h"
#include "game/terrain/pass_history.h"
#include "game/terrain/terrain_registration.h"

namespace game {
namespace {

constexpr int kSide = 1024;
constexpr float kPixelsPerUnit = 100;  // the picture is 10.24 units across
constexpr int kCutterEdges = 30;       // per half circle, as the stroke cutter
constexpr float kCutterRadius = 0.12f;
constexpr float kStrokeStep = 0.3f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kShadeWidth = 0.07f;  // 7 pixels

// The stroke cutter's capsule from a to b.
Polygon2D Capsule(bloom::Vec2 a, bloom::Vec2 b, float radius) {
  const float angle = std::atan2(b.y - a.y, b.x - a.x);
  Polygon2D capsule;
  for (int i = 0; i < kCutterEdges; ++i) {
    const float t = angle - bloom::kPi / 2 + bloom::kPi * static_cast<float>(i) / (kCutterEdges - 1);
    capsule.AddPoint(b + bloom::Vec2(std::cos(t), std::sin(t)) * radius);
  }
  for (int i = 0; i < kCutterEdges; ++i) {
    const float t = angle + bloom::kPi / 2 + bloom::kPi * static_cast<float>(i) / (kCutterEdges - 1);
    capsule.AddPoint(a + bloom::Vec2(std::cos(t), std::sin(t)) * radius);
  }
  return capsule;
}

// Strokes as a finger makes them: a start anywhere on the ground, then
// segments of 0.3 units turning a little each time.
class Strokes {
 public:
  explicit Strokes(unsigned seed) : random_(seed) {}
  Polygon2D Next() {
    if (left_ == 0) {
      std::uniform_real_distribution<float> place(-4.8f, 4.8f), turn(0, 2 * bloom::kPi);
      at_ = {place(random_), place(random_)};
      heading_ = turn(random_);
      left_ = 8;
    }
    std::uniform_real_distribution<float> wobble(-0.5f, 0.5f);
    heading_ += wobble(random_);
    bloom::Vec2 next = at_ + bloom::Vec2(std::cos(heading_), std::sin(heading_)) * kStrokeStep;
    next = {std::clamp(next.x, -5.0f, 5.0f), std::clamp(next.y, -5.0f, 5.0f)};
    Polygon2D cut = Capsule(at_, next, kCutterRadius);
    at_ = next;
    --left_;
    return cut;
  }

 private:
  std::mt19937 random_;
  bloom::Vec2 at_;
  float heading_ = 0;
  int left_ = 0;
};

std::shared_ptr<bloom::Texture> GroundPicture() {
  auto texture = std::make_shared<bloom::Texture>(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      texture->mutableSurface().set(x, y, {static_cast<std::uint8_t>(90 + x % 40), 60, 30, 255});
  return texture;
}

class CutScene {
 public:
  CutScene() {
    bloom::log::SetQuietInfo(true);
    bloom::RegisterRenderResources();
    bloom::RegisterRenderComponents();
    bloom::RegisterPhysicsComponents();
    RegisterTerrainComponents();
    engine_.AddModule<bloom::PhysicsModule>();
    render_ = &engine_.AddModule<bloom::RenderModule>(bloom::CreateHeadlessDisplay(16, 16));
    const bloom::Rect whole{0, 0, kSide, kSide};
    sprite_ =
        std::make_shared<bloom::Sprite>(GroundPicture(), whole, bloom::Vec2(0.5f, 0.5f), kPixelsPerUnit);
  }

  // The erase meshes (and their edge-shade bands) of `count` stroke cuts,
  // made by real passes.
  struct Erases {
    std::vector<std::shared_ptr<const bloom::Mesh>> meshes, bands;
  };
  Erases PriorErases(int count, bool shade) {
    Destruction2D* d = NewGround({}, shade);
    Strokes strokes(7);
    for (int i = 0; i < count; ++i) {
      d->DestroyByPolygon(strokes.Next());
      if (i % 25 == 24) Frame();
    }
    Frame();
    Erases erases{d->eraseMeshes, d->edgeShadeMeshes};
    bloom::DestroyImmediate(&d->gameObject());
    return erases;
  }

  // A ground object whose first pass drew `erases`.
  Destruction2D* NewGround(const Erases& erases, bool shade, bool incremental = true) {
    bloom::GameObject* o = engine_.activeScene().CreateObject("Ground");
    o->AddComponent<bloom::SpriteRenderer>()->SetSprite(sprite_);
    o->AddComponent<bloom::PolygonCollider2D>();
    auto* d = o->AddComponent<Destruction2D>();
    d->eraseMeshes = erases.meshes;
    d->edgeShadeMeshes = erases.bands;
    if (shade) d->edgeShade.width = kShadeWidth;
    d->passHistory().incremental = incremental;
    Frame();
    // A first incremental pass, so that the timed one finds the output traced.
    Frame();
    return d;
  }

  // The other kinds, their output holding `erases` after an untimed full
  // pass: a Mesh object on the same picture, or a square spline shape
  // filled with it, one texel a pixel.
  Destruction2D* NewMeshGround(const Erases& erases) {
    bloom::GameObject* o = engine_.activeScene().CreateObject("Ground");
    o->AddComponent<bloom::SpriteRenderer>()->SetSprite(sprite_);
    o->AddComponent<bloom::PolygonCollider2D>();
    auto* d = o->AddComponent<Destruction2D>();
    d->textureType = Destruction2D::TextureType::Mesh;
    d->eraseMeshes = erases.meshes;
    Frame();  // the first pass of a mesh object shows the picture alone
    DrawAllOnNextPass(*d);
    Destruction2DManager::RequestBufferEvent(*d);
    Frame();
    return d;
  }
  Destruction2D* NewShapeGround(const Erases& erases) {
    bloom::GameObject* o = engine_.activeScene().CreateObject("Ground");
    const float h = kSide / kPixelsPerUnit / 2;
    std::vector<bloom::SplinePoint> corners;
    for (bloom::Vec2 p : {bloom::Vec2(-h, -h), bloom::Vec2(h, -h), bloom::Vec2(h, h), bloom::Vec2(-h, h)})
      corners.push_back({.position = p, .corner = true});
    o->AddComponent<bloom::SplineShapeController>()->points = corners;
    auto* renderer = o->AddComponent<bloom::SplineShapeRenderer>();
    renderer->fillTexture = sprite_->texture();
    renderer->fillPixelsPerUnit = kPixelsPerUnit;
    o->AddComponent<bloom::PolygonCollider2D>();
    o->AddComponent<Destruction2D>()->textureType = Destruction2D::TextureType::SpriteShape;
    Frame();
    Destruction2D* d = nullptr;
    engine_.activeScene().ForEachObject([&](bloom::GameObject& g) {
      if (auto* found = g.GetComponent<Destruction2D>(); found && found->enabled()) d = found;
    });
    d->eraseMeshes = erases.meshes;
    DrawAllOnNextPass(*d);
    d->buffer()->renderCamera->SetEnabled(true);
    Frame();
    return d;
  }
  // Removes a ground of any kind, with a spline shape's own buffer.
  void RemoveGround(Destruction2D* d) {
    Destruction2DBuffer* own = d->buffer();
    bloom::DestroyImmediate(&d->gameObject());
    if (own) bloom::DestroyImmediate(&own->gameObject());
  }

  void Frame() { engine_.Frame(kFrame); }
  // The rendering of a frame: where the passes run.
  void Render() { render_->Render(); }

 private:
  bloom::Engine engine_;
  bloom::RenderModule* render_ = nullptr;
  std::shared_ptr<bloom::Sprite> sprite_;

  // A modifier flag without a modifier: the next pass redraws everything.
  static void DrawAllOnNextPass(Destruction2D& d) { d.modifiersAdded = true; }
};

void CutPass(benchmark::State& state, bool incremental, bool shade) {
  CutScene scene;
  const auto prior = scene.PriorErases(static_cast<int>(state.range(0)), shade);
  Strokes cuts(99);
  std::size_t partial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Destruction2D* d = scene.NewGround(prior, shade, incremental);
    const std::size_t partialBefore = d->passHistory().partialPasses();
    Polygon2D cut = cuts.Next();
    state.ResumeTiming();
    d->DestroyByPolygon(cut);
    scene.Render();
    state.PauseTiming();
    partial += d->passHistory().partialPasses() - partialBefore;
    bloom::DestroyImmediate(&d->gameObject());
    scene.Frame();
    state.ResumeTiming();
  }
  state.counters["drawnOver"] =
      benchmark::Counter(static_cast<double>(partial), benchmark::Counter::kAvgIterations);
}

void BM_CutPass(benchmark::State& state) { CutPass(state, true, false); }
void BM_CutPassFull(benchmark::State& state) { CutPass(state, false, false); }
void BM_CutPassShade(benchmark::State& state) { CutPass(state, true, true); }
void BM_CutPassFullShade(benchmark::State& state) { CutPass(state, false, true); }

enum class OtherKind { Mesh, Shape };

void CutPassOtherKind(benchmark::State& state, OtherKind kind) {
  CutScene scene;
  const auto prior = scene.PriorErases(static_cast<int>(state.range(0)), false);
  Strokes cuts(99);
  std::size_t partial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Destruction2D* d = kind == OtherKind::Mesh ? scene.NewMeshGround(prior) : scene.NewShapeGround(prior);
    const std::size_t partialBefore = d->passHistory().partialPasses();
    Polygon2D cut = cuts.Next();
    state.ResumeTiming();
    d->DestroyByPolygon(cut);
    scene.Render();
    state.PauseTiming();
    partial += d->passHistory().partialPasses() - partialBefore;
    scene.RemoveGround(d);
    scene.Frame();
    state.ResumeTiming();
  }
  state.counters["drawnOver"] =
      benchmark::Counter(static_cast<double>(partial), benchmark::Counter::kAvgIterations);
}

void BM_CutPassMesh(benchmark::State& state) { CutPassOtherKind(state, OtherKind::Mesh); }
void BM_CutPassShape(benchmark::State& state) { CutPassOtherKind(state, OtherKind::Shape); }

BENCHMARK(BM_CutPass)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CutPassFull)->Arg(0)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(30);
// Registered by name, to read BM_CutPass/shade/500 and so on.
[[maybe_unused]] const benchmark::internal::Benchmark* const kShadeBenchmarks[] = {
    benchmark::RegisterBenchmark("BM_CutPass/shade", BM_CutPassShade)
        ->Arg(0)
        ->Arg(100)
        ->Arg(500)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30),
    benchmark::RegisterBenchmark("BM_CutPassFull/shade", BM_CutPassFullShade)
        ->Arg(0)
        ->Arg(100)
        ->Arg(500)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30),
    benchmark::RegisterBenchmark("BM_CutPass/mesh", BM_CutPassMesh)
        ->Arg(0)
        ->Arg(500)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30),
    benchmark::RegisterBenchmark("BM_CutPass/shape", BM_CutPassShape)
        ->Arg(0)
        ->Arg(500)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30),
};

}  // namespace
}  // namespace game

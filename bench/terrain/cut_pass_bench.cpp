// One new cut on a 2048 x 2048 ground picture that already holds /N erases:
// the request, then the pass in the render (redraw, read-back, collider
// rebuild). Every stroke, prior or timed, starts on a pixel the ground still
// has, and the ground is large enough that about half of it is left after
// 5,000 erases, so late cuts still meet ground and its full outline; the
// counters give the share of prior and of timed cuts that erased a pixel. BM_CutPass draws only the new erase
// over the previous output and re-traces only the changed pixels; BM_CutPassFull is the plain pass, redrawing
// the picture and every erase and tracing the whole picture. The /shade variants give every cut a 7-pixel
// edge shade.
//
// Each timed iteration starts from the same state: a fresh ground object
// whose first pass (untimed) drew the N prior erases, and which then took
// one more cut of its own (untimed), as a ground during play has.
//
// The collider the pass makes reaches the physics world at the next step,
// which cuts it into convex shapes; BM_CutFrame times the cut with both
// frames, the whole cost of a cut during play.
//
// BM_CutPass/shape and BM_CutPass/mesh are the same cut on the same
// ground as the other two kinds of destructible: a spline shape
// (rendered by its own buffer camera at every pass) and a picture shown on
// a quad (the pass also copies the output into the render texture).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

constexpr int kSide = 2048;
constexpr float kPixelsPerUnit = 100;  // the picture is 20.48 units across
constexpr float kHalfSide = kSide / kPixelsPerUnit / 2;
constexpr int kCutterEdges = 30;  // per half circle, as the stroke cutter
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

// Strokes as a finger makes them: a start on a pixel the ground still has,
// then segments of 0.3 units turning a little each time.
class Strokes {
 public:
  explicit Strokes(unsigned seed) : random_(seed) {}
  // The next segment; a new stroke starts on an opaque pixel of `ground`.
  Polygon2D Next(const bloom::Texture& ground) {
    if (left_ == 0) {
      std::uniform_real_distribution<float> turn(0, 2 * bloom::kPi);
      at_ = OpaquePoint(ground);
      heading_ = turn(random_);
      left_ = 8;
    }
    std::uniform_real_distribution<float> wobble(-0.5f, 0.5f);
    heading_ += wobble(random_);
    bloom::Vec2 next = at_ + bloom::Vec2(std::cos(heading_), std::sin(heading_)) * kStrokeStep;
    next = {std::clamp(next.x, -kHalfSide, kHalfSide), std::clamp(next.y, -kHalfSide, kHalfSide)};
    Polygon2D cut = Capsule(at_, next, kCutterRadius);
    at_ = next;
    --left_;
    return cut;
  }
  // The next segment starts a stroke of its own.
  void EndStroke() { left_ = 0; }

 private:
  // The centre of a random opaque pixel (any pixel once a few tries found
  // none), in the ground's local units.
  bloom::Vec2 OpaquePoint(const bloom::Texture& ground) {
    std::uniform_int_distribution<int> column(0, ground.width() - 1), row(0, ground.height() - 1);
    int x = 0, y = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      x = column(random_);
      y = row(random_);
      if (ground.pixels()[(static_cast<std::size_t>(y) * ground.width() + x) * 4 + 3] >= 128) break;
    }
    return {(x + 0.5f) / kPixelsPerUnit - kHalfSide, (y + 0.5f) / kPixelsPerUnit - kHalfSide};
  }

  std::mt19937 random_;
  bloom::Vec2 at_;
  float heading_ = 0;
  int left_ = 0;
};

std::size_t OpaquePixels(const bloom::Texture& picture) {
  std::size_t count = 0;
  const std::size_t size = static_cast<std::size_t>(picture.width()) * picture.height();
  for (std::size_t i = 0; i < size; ++i) count += picture.pixels()[i * 4 + 3] >= 128;
  return count;
}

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
    Destruction2D* d = NewGround({}, shade, true, false);
    Strokes strokes(7);
    std::size_t opaque = OpaquePixels(*d->outputTexture);
    for (int i = 0; i < count; ++i) {
      // A frame after every stroke, so the next one starts on the ground left.
      if (i % 8 == 0 && i > 0) {
        Frame();
        const std::size_t now = OpaquePixels(*d->outputTexture);
        erasingStrokes_ += now < opaque;
        opaque = now;
        ++strokes_;
      }
      d->DestroyByPolygon(strokes.Next(*d->outputTexture));
    }
    Frame();
    const std::size_t now = OpaquePixels(*d->outputTexture);
    erasingStrokes_ += count > 0 && now < opaque;
    strokes_ += count > 0;
    groundLeft_ = static_cast<double>(now) / (static_cast<double>(kSide) * kSide);
    Erases erases{d->eraseMeshes, d->edgeShadeMeshes};
    bloom::DestroyImmediate(&d->gameObject());
    return erases;
  }
  // Of the prior strokes, the share that erased some pixel; the share of the
  // ground they left.
  double erasingStrokeShare() const { return strokes_ ? static_cast<double>(erasingStrokes_) / strokes_ : 1; }
  double groundLeft() const { return groundLeft_; }

  // A ground object whose first pass drew `erases`.
  Destruction2D* NewGround(const Erases& erases, bool shade, bool incremental = true, bool firstCut = true) {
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
    // A first cut of its own, so that the timed one finds the object as a
    // cut during play leaves it.
    if (firstCut) {
      Strokes first(3);
      d->DestroyByPolygon(first.Next(*d->outputTexture));
      Frame();
    }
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
    const float h = kHalfSide;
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
  std::size_t strokes_ = 0, erasingStrokes_ = 0;
  double groundLeft_ = 1;

  // A modifier flag without a modifier: the next pass redraws everything.
  static void DrawAllOnNextPass(Destruction2D& d) { d.modifiersAdded = true; }
};

// The untimed set-up frees many small blocks (the last iteration's ground);
// the allocator merges them at the next large request, which would charge
// the timed cut with work the set-up left: a large request of its own before
// timing has them merged.
void SettleHeap() {
  void* large = std::malloc(64 * 1024);
  benchmark::DoNotOptimize(large);
  std::free(large);
}

void CutPass(benchmark::State& state, bool incremental, bool shade) {
  CutScene scene;
  const auto prior = scene.PriorErases(static_cast<int>(state.range(0)), shade);
  Strokes cuts(99);
  std::size_t partial = 0, erasing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Destruction2D* d = scene.NewGround(prior, shade, incremental);
    const std::size_t partialBefore = d->passHistory().partialPasses();
    const std::size_t opaqueBefore = OpaquePixels(*d->outputTexture);
    cuts.EndStroke();
    Polygon2D cut = cuts.Next(*d->outputTexture);
    SettleHeap();
    state.ResumeTiming();
    d->DestroyByPolygon(cut);
    scene.Render();
    state.PauseTiming();
    partial += d->passHistory().partialPasses() - partialBefore;
    erasing += OpaquePixels(*d->outputTexture) < opaqueBefore;
    bloom::DestroyImmediate(&d->gameObject());
    scene.Frame();
    state.ResumeTiming();
  }
  state.counters["drawnOver"] =
      benchmark::Counter(static_cast<double>(partial), benchmark::Counter::kAvgIterations);
  state.counters["erased"] =
      benchmark::Counter(static_cast<double>(erasing), benchmark::Counter::kAvgIterations);
  state.counters["priorErased"] = scene.erasingStrokeShare();
  state.counters["groundLeft"] = scene.groundLeft();
}

void BM_CutPass(benchmark::State& state) { CutPass(state, true, false); }

// The whole cost of a cut during play: the cut, the frame whose render runs
// the pass, and the next frame, whose physics step builds the shapes of the
// collider the pass made.
void BM_CutFrame(benchmark::State& state) {
  CutScene scene;
  const auto prior = scene.PriorErases(static_cast<int>(state.range(0)), false);
  Strokes cuts(99);
  for (auto _ : state) {
    state.PauseTiming();
    Destruction2D* d = scene.NewGround(prior, false);
    scene.Frame();  // the first cut's shapes are built
    cuts.EndStroke();
    Polygon2D cut = cuts.Next(*d->outputTexture);
    SettleHeap();
    state.ResumeTiming();
    d->DestroyByPolygon(cut);
    scene.Frame();
    scene.Frame();
    state.PauseTiming();
    bloom::DestroyImmediate(&d->gameObject());
    scene.Frame();
    state.ResumeTiming();
  }
}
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
    cuts.EndStroke();
    Polygon2D cut = cuts.Next(*d->outputTexture);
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

BENCHMARK(BM_CutPass)->Arg(0)->Arg(100)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CutFrame)->Arg(0)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_CutPassFull)->Arg(0)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(30);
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

// One finger stroke cutting across a 1024x1024 destructible ground, frame by
// frame through the whole engine: input, pointer signals, stroke segments,
// the cutter, DestroyByPolygonAll and the passes that redraw, read back and
// re-trace the ground. The baseline runs the same frames and the same drag
// with no cutter in the scene, so the difference is the cost of cutting.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/inject/injection.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/input/cut_controller.h"
#include "game/input/input_controller.h"
#include "game/input/touch_controller.h"
#include "game/play/game_installer.h"
#include "game/terrain/destruction2d.h"

namespace game {
namespace {

constexpr int kGroundSide = 1024;
// 20.48 world units across, so that a drag of 60 segments fits on the ground.
constexpr float kGroundPixelsPerUnit = 50;
// Each frame's move, just past the stroke step: every move cuts a segment.
constexpr float kMoveAlongX = 0.32f;
constexpr float kFrame = 1.0f / 60.0f;

// Pointer events queued now are applied in the next frame.
class QueuedInput : public bloom::InputSource {
 public:
  void Queue(const bloom::PointerEvent& e) { pending_.push_back(e); }
  void Poll(bloom::InputState& state, long) override {
    for (const bloom::PointerEvent& e : pending_) state.Apply(e);
    pending_.clear();
  }

 private:
  std::vector<bloom::PointerEvent> pending_;
};

std::shared_ptr<bloom::Sprite> GroundSprite() {
  auto texture = std::make_shared<bloom::Texture>(kGroundSide, kGroundSide);
  for (int y = 0; y < kGroundSide; ++y)
    for (int x = 0; x < kGroundSide; ++x)
      texture->mutableSurface().set(
          x, y, {static_cast<std::uint8_t>(90 + x % 64), static_cast<std::uint8_t>(60 + y % 32), 30, 255});
  texture->Apply();
  const bloom::Rect rect{0, 0, kGroundSide, kGroundSide};
  return std::make_shared<bloom::Sprite>(std::move(texture), rect, bloom::Vec2(0.5f, 0.5f),
                                         kGroundPixelsPerUnit);
}

// The play scene's input and cutting, a main camera and the ground, set up
// (its first pass drawn) and ready for a stroke.
class StrokeScene {
 public:
  explicit StrokeScene(bool withCutter) {
    engine_.AddModule<bloom::InjectModule>();
    auto input = std::make_unique<QueuedInput>();
    input_ = input.get();
    engine_.AddModule<bloom::InputModule>(std::move(input));
    engine_.AddModule<bloom::PhysicsModule>();
    engine_.AddModule<bloom::RenderModule>(bloom::CreateHeadlessDisplay());
    bloom::Scene& scene = engine_.ResetActiveScene("CutStroke");
    scene.CreateObject("Installer")->AddComponent<GameInstaller>();
    bloom::GameObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<bloom::Camera>();
    scene.CreateObject("Input")->AddComponent<InputController>();
    scene.CreateObject("Touch")->AddComponent<TouchController>();
    if (withCutter) scene.CreateObject("Cut")->AddComponent<CutController>();
    bloom::GameObject* ground = scene.CreateObject("Ground");
    ground->AddComponent<bloom::SpriteRenderer>()->SetSprite(GroundSprite());
    ground->AddComponent<bloom::PolygonCollider2D>();
    ground->AddComponent<Destruction2D>();
    ground_ = ground;
    engine_.Frame(kFrame);
    engine_.Frame(kFrame);
  }

  // A drag along the ground's middle, one segment a frame, then the release.
  void Stroke(int segments) {
    const float startX = -0.5f * kMoveAlongX * static_cast<float>(segments);
    Pointer(bloom::PointerEvent::Kind::MouseDown, {startX, 0});
    for (int i = 1; i <= segments; ++i)
      Pointer(bloom::PointerEvent::Kind::MouseMove, {startX + kMoveAlongX * static_cast<float>(i), 0});
    Pointer(bloom::PointerEvent::Kind::MouseUp, {startX + kMoveAlongX * static_cast<float>(segments), 0});
  }

  // Opaque pixels of the picture the ground shows now.
  int GroundPixels() const {
    const bloom::SpriteRenderer* renderer =
        ground_ ? ground_->GetComponent<bloom::SpriteRenderer>() : nullptr;
    if (!renderer || !renderer->sprite()) return 0;
    const bloom::Texture& texture = *renderer->sprite()->texture();
    int count = 0;
    for (int y = 0; y < texture.height(); ++y)
      for (int x = 0; x < texture.width(); ++x) count += texture.GetPixel(x, y).a >= 128;
    return count;
  }

 private:
  void Pointer(bloom::PointerEvent::Kind kind, bloom::Vec2 world) {
    const bloom::Vec3 screen = bloom::Camera::main()->WorldToScreenPoint({world, 0});
    input_->Queue({kind, screen.xy(), 0});
    engine_.Frame(kFrame);
  }

  bloom::Engine engine_;
  QueuedInput* input_ = nullptr;
  bloom::Handle<bloom::GameObject> ground_;
};

void RunStrokes(benchmark::State& state, bool withCutter) {
  const int segments = static_cast<int>(state.range(0));
  int erased = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<StrokeScene>(withCutter);
    state.ResumeTiming();
    scene->Stroke(segments);
    state.PauseTiming();
    erased = kGroundSide * kGroundSide - scene->GroundPixels();
    scene.reset();
    state.ResumeTiming();
    // A cutter that cut nothing would make a fast figure that means nothing.
    if (withCutter && erased == 0) {
      state.SkipWithError("the stroke left the ground whole");
      break;
    }
  }
  state.counters["erased_px"] = erased;
  // Seconds per segment, printed alongside the stroke's time.
  state.counters["per_segment"] =
      benchmark::Counter(static_cast<double>(segments) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CutStroke(benchmark::State& state) { RunStrokes(state, true); }
void BM_CutStrokeBaseline(benchmark::State& state) { RunStrokes(state, false); }

BENCHMARK(BM_CutStroke)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutStrokeBaseline)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game

// The small sprite particle effect that the steam puffs and the full-blossom
// sparkles use: it plays when its object is activated, moves and fades its
// particles, and can deactivate its object when the last one dies.

#include "engine/render/particle_effect.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

using bloom::ParticleEffect;

class ParticleEffectTest : public PlayTest {
 protected:
  // The effect plays when its object is activated, so the object is switched off before the
  // component is added and its fields are set. With active false the caller can change more fields
  // and then activate the object itself.
  ParticleEffect* AddEffect(bool active) {
    bloom::GameObject* o = engine.activeScene().CreateObject("Effect");
    o->SetActive(false);
    auto* effect = o->AddComponent<ParticleEffect>();
    effect->burst = 6;
    effect->lifetime = 0.5f;
    effect->speed = 1;
    // Without variation or spread all particles move alike, straight up at 1 unit a second, so a
    // test can work out where they are.
    effect->speedVariation = 0;
    effect->spread = 0;
    effect->direction = 90;
    if (active) o->SetActive(true);
    return effect;
  }
};

TEST_F(ParticleEffectTest, PlaysWhenActivatedAndDeactivatesItsObjectAfterTheLastParticle) {
  ParticleEffect* effect = AddEffect(false);
  effect->deactivateOnEnd = true;
  EXPECT_EQ(effect->aliveCount(), 0);
  effect->gameObject().SetActive(true);
  EXPECT_TRUE(effect->playing());
  // No frame has run: the burst must be emitted during the activation itself.
  EXPECT_EQ(effect->aliveCount(), 6);
  // Stops one frame before the lifetime of 0.5 s is over. The next frame reaches it, and the
  // object must go inactive in that same frame.
  RunFor(0.5 - kFrame);
  EXPECT_TRUE(effect->gameObject().activeSelf());
  RunFor(kFrame);
  EXPECT_FALSE(effect->gameObject().activeSelf());
  effect->gameObject().SetActive(true);  // plays again on the next activation
  EXPECT_EQ(effect->aliveCount(), 6);
}

TEST_F(ParticleEffectTest, WithoutDeactivateOnEndTheObjectStays) {
  ParticleEffect* effect = AddEffect(true);
  RunFor(0.6);
  EXPECT_FALSE(effect->playing());
  EXPECT_EQ(effect->aliveCount(), 0);
  EXPECT_TRUE(effect->gameObject().activeSelf());
}

// 30 particles a second for 0.2 s make 6. At 0.5 s the stream is over, but with a lifetime of 2 s
// none has died, so the alive count equals the number emitted and the effect still counts as
// playing.
TEST_F(ParticleEffectTest, AStreamAddsRateTimesDurationParticles) {
  ParticleEffect* effect = AddEffect(false);
  effect->burst = 0;
  effect->rate = 30;
  effect->duration = 0.2f;
  effect->lifetime = 2;
  effect->gameObject().SetActive(true);
  RunFor(0.5);
  EXPECT_EQ(effect->aliveCount(), 6);
  EXPECT_TRUE(effect->playing());
}

TEST_F(ParticleEffectTest, MaxParticlesAboveTheLimitIsLoweredWithAWarning) {
  bloom::LogCapture log;
  ParticleEffect* effect = AddEffect(false);
  // Both fields are far above the limit, so neither of them can be what holds the count down to
  // kMaxParticles.
  effect->burst = 2000000000;
  effect->maxParticles = 2000000000;
  effect->gameObject().SetActive(true);
  EXPECT_EQ(effect->aliveCount(), ParticleEffect::kMaxParticles);
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "maxParticles 2000000000"), 1);
}

// The height after t seconds is about t - 5t². At 0.1 s that is 0.05, above the start; at 0.4 s it
// is -0.4, below it. Both moments lie within the lifetime of 0.5 s, so there are still particles
// to give bounds.
TEST_F(ParticleEffectTest, GravityBendsTheParticlesPath) {
  ParticleEffect* effect = AddEffect(false);
  effect->gravity = 10;
  effect->gameObject().SetActive(true);
  bloom::Bounds bounds;
  RunFor(0.1);
  ASSERT_TRUE(effect->GetWorldBounds(bounds));
  const float risen = bounds.center().y;
  EXPECT_GT(risen, 0.0f);
  RunFor(0.3);
  ASSERT_TRUE(effect->GetWorldBounds(bounds));
  EXPECT_LT(bounds.center().y, 0.0f);  // up at 1 unit a second, pulled down at 10
  EXPECT_NEAR(bounds.center().x, 0.0f, 1e-6);
}

TEST_F(ParticleEffectTest, ParticlesFadeOverTheirLife) {
  bloom::GameObject* cam = engine.activeScene().CreateObject("Camera");
  cam->transform().SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<bloom::Camera>();
  // The small view is centred on the origin, where the single particle stays because its speed is
  // 0. Pixel (16, 16) of the 32 by 32 texture therefore lies on the particle.
  camera->orthographicSize = 1;
  camera->backgroundColor = {0, 0, 0, 1};
  camera->targetTexture = std::make_shared<bloom::RenderTexture>(32, 32);
  ParticleEffect* effect = AddEffect(false);
  effect->burst = 1;
  effect->speed = 0;
  // With a constant size and a black background, only the fade can change the pixel that is read.
  effect->startSize = effect->endSize = 0.5f;
  effect->lifetime = 1;
  effect->gameObject().SetActive(true);
  // Renders anew on each call, so the value belongs to the current age of the particle.
  auto brightness = [&] {
    camera->Render();
    return camera->targetTexture->surface().at(16, 16).r;
  };
  Frames(1);
  const int early = brightness();
  // About 0.6 of the one second of life has passed: clearly dimmer, but not dead, so the pixel may
  // not be black yet.
  RunFor(0.6);
  const int late = brightness();
  EXPECT_GT(early, 200);
  EXPECT_LT(late, early - 80);
  EXPECT_GT(late, 0);
}

}  // namespace
}  // namespace playtest

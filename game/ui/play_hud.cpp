/*
 * Small components that read the game's state and show it. The title is written once at the start,
 * while the meter and the loss notice poll the game controller every frame. The restart hint
 * combines a timer, reset by the water-drop signal, with a scan of the water particles, and then
 * keeps its pulse going through tween completions.
 */
#include "game/ui/play_hud.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/text_label.h"
#include "game/play/game_controller.h"
#include "game/play/signals.h"
#include "game/progress/player_data.h"

namespace game {
namespace {
constexpr float kPulseSeconds = 0.45f;
constexpr float kPopSeconds = 0.25f;
}  // namespace

void LevelTitle::Start() {
  if (auto* label = gameObject().GetComponent<bloom::TextLabel>())
    label->SetText("Level " + std::to_string(PlayerData::LastPlayedLevel()));
}

void FlowerMeter::Update() {
  // Looked up until found, then kept, so a label added after the first frame is still picked up.
  if (!label_) label_ = bloom::Handle<bloom::TextLabel>(gameObject().GetComponent<bloom::TextLabel>());
  bloom::TextLabel* label = label_.get();
  const GameController* controller = GameController::instance();
  if (!label || !controller) return;
  label->SetText(std::to_string(controller->stars) + "/" + std::to_string(controller->flowerTotal()));
}

void LossNotice::Start() {
  if (notice) notice->SetActive(false);
}

void LossNotice::Update() {
  const GameController* controller = GameController::instance();
  // The notice waits for the game's end and appears once; shown_ stops the pop from starting again
  // each frame.
  if (shown_ || !controller || !controller->gameEnd()) return;
  const int lost = controller->numberWaterFails();
  // The zero test matters when the limit is 0: no loss then shows no notice. With a limit of 5,
  // four lost drops show nothing and five do.
  if (lost == 0 || lost < controller->waterFailsToRestart()) return;
  shown_ = true;
  if (bloom::GameObject* n = notice.get()) {
    // Shrunk before it is activated, so it is not seen at full size ahead of the pop.
    n->transform().SetLocalScale({0.6f, 0.6f, 1});
    n->SetActive(true);
    bloom::tween::UniformScale(*n, 1, kPopSeconds).SetEase(bloom::Ease::OutBack);
  }
}

void LossNotice::Reflect(bloom::Reflector& r) { r("notice", notice); }

bool WaterIsStill(float speed) {
  // One faster particle settles the answer. Particles without a rigidbody are passed over, and a
  // scene with no particles counts as still.
  for (const bloom::LiquidParticle* p :
       bloom::LiquidParticle::EnabledIn(bloom::Engine::Current().activeScene()))
    if (const auto* body = p->gameObject().GetComponent<bloom::Rigidbody2D>())
      if (body->velocity().Length() > speed) return false;
  return true;
}

void RestartHint::Start() {
  // Idle time counts from the start of the scene until the first drop arrives.
  lastDrop_ = bloom::Time::time();
  if (signalBus)
    signalBus->Subscribe<SignalWaterDrop>(*this, [this] {
      lastDrop_ = bloom::Time::time();
      StopPulse();
    });
}

void RestartHint::Update() {
  if (pulsing_) return;
  const GameController* controller = GameController::instance();
  if (controller && controller->gameEnd()) return;
  // The clock is tested first, so the particles are scanned only once the idle time has passed.
  if (bloom::Time::time() - lastDrop_ < idleSeconds || !WaterIsStill(stillSpeed)) return;
  pulsing_ = true;
  Pulse(true);
}

// Each completed tween starts the opposite one, so a full beat takes 0.9 s. Clearing pulsing_
// breaks the chain.
void RestartHint::Pulse(bool grow) {
  bloom::Handle<RestartHint> self(this);
  bloom::tween::UniformScale(gameObject(), grow ? pulseScale : 1, kPulseSeconds)
      .SetEase(bloom::Ease::InOutSine)
      .OnComplete([self, grow] {
        if (self && self->pulsing_) self->Pulse(!grow);
      });
}

void RestartHint::StopPulse() {
  if (!pulsing_) return;
  pulsing_ = false;
  // The running beat is removed so that it does not compete with the quick return to scale 1.
  bloom::tween::KillAll(gameObject());
  bloom::tween::UniformScale(gameObject(), 1, kPulseSeconds / 2);
}

void RestartHint::Reflect(bloom::Reflector& r) {
  r("idleSeconds", idleSeconds);
  r("pulseScale", pulseScale);
  r("stillSpeed", stillSpeed);
}

}  // namespace game

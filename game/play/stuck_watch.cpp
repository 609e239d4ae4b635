#include "game/play/stuck_watch.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/liquid/liquid_particle.h"
#include "game/play/game_controller.h"
#include "game/play/level_session.h"
#include "game/play/signals.h"

namespace game {

void StuckWatch::Reflect(bloom::Reflector& r) {
  r("quietSeconds", quietSeconds);
  r("restSeconds", restSeconds);
  r("restDistance", restDistance);
}

void StuckWatch::Start() {
  lastChange_ = restSince_ = bloom::Time::time();
  if (!signalBus) return;
  signalBus->Subscribe<SignalWaterDrop>(*this, [this] { SomethingHappened(); });
  signalBus->Subscribe<SignalTouch>(*this, [this](const SignalTouch&) { SomethingHappened(); });
}

void StuckWatch::SomethingHappened() { lastChange_ = bloom::Time::time(); }

bool StuckWatch::WaterRested(double now) {
  auto particles = bloom::LiquidParticle::EnabledIn(gameObject().scene());
  bool rested = particles.size() <= restPlaces_.size();
  for (const bloom::LiquidParticle* particle : particles) {
    if (!rested) break;
    const auto place = restPlaces_.find(particle);
    const bloom::Vec3 p = particle->transform().position();
    rested = place != restPlaces_.end() && (bloom::Vec2{p.x, p.y} - place->second).Length() <= restDistance;
  }
  if (rested) return true;
  restPlaces_.clear();
  for (const bloom::LiquidParticle* particle : particles) {
    const bloom::Vec3 p = particle->transform().position();
    restPlaces_[particle] = {p.x, p.y};
  }
  restSince_ = now;
  return false;
}

void StuckWatch::Update() {
  const double now = bloom::Time::time();
  const bool rested = WaterRested(now) && now - restSince_ >= restSeconds;
  const GameController* controller = GameController::instance();
  const bool ending = controller && (controller->gameEnd() || controller->countdownRunning());
  const bool stuck = rested && !ending && now - lastChange_ >= quietSeconds;
  if (stuck != stuck_) {
    stuck_ = stuck;
    LevelSession::StuckChanged(stuck);
  }
}

}  // namespace game

/*
 * Decides on each update whether the level has come to rest, using two clocks. Drop and cut
 * signals renew lastChange_, and WaterRested renews restSince_ when a drop has left its recorded
 * place. Update combines both with the game controller's state and tells LevelSession only when
 * the answer changes.
 */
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
  // Fewer drops than recorded can still be at rest, but more means a drop without a place. With no
  // drops at all the water counts as rested.
  bool rested = particles.size() <= restPlaces_.size();
  for (std::size_t i = 0; rested && i < particles.size(); ++i) {
    const bloom::LiquidParticle* particle = particles[i];
    const bloom::Vec2* place = nullptr;
    if (restPlaces_[i].particle == particle) {
      place = &restPlaces_[i].place;
    } else {
      if (restPlaceOf_.empty())
        for (const RestPlace& r : restPlaces_) restPlaceOf_.emplace(r.particle, r.place);
      const auto found = restPlaceOf_.find(particle);
      if (found != restPlaceOf_.end()) place = &found->second;
    }
    const bloom::Vec3 p = particle->transform().position();
    // The distance is taken from the start of the window, not from the last frame, so slow drift
    // adds up: at 0.05 units a second a drop passes 0.2 after about 4 s.
    rested = place && (bloom::Vec2{p.x, p.y} - *place).Length() <= restDistance;
  }
  if (rested) return true;
  restPlaces_.clear();
  restPlaceOf_.clear();
  for (const bloom::LiquidParticle* particle : particles) {
    const bloom::Vec3 p = particle->transform().position();
    restPlaces_.push_back({particle, {p.x, p.y}});
  }
  restSince_ = now;
  return false;
}

void StuckWatch::Update() {
  const double now = bloom::Time::time();
  // WaterRested has to come first, since it may move restSince_ and must look at the water on
  // every update.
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

#include "game/play/offside_sink.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"
#include "engine/liquid/liquid_particle.h"
#include "game/play/level_session.h"
#include "game/play/signals.h"

namespace game {

void OffsideSink::Reflect(bloom::Reflector& r) {
  r("halfExtents", halfExtents);
  r("margin", margin);
}

bool OffsideSink::Outside(bloom::Vec2 position) const {
  // NaN positions count as outside: such a drop is out of the level for good.
  return !(std::fabs(position.x) <= halfExtents.x + margin &&
           std::fabs(position.y) <= halfExtents.y + margin);
}

void OffsideSink::Update() {
  std::vector<bloom::LiquidParticle*> leaving;
  for (bloom::LiquidParticle* particle : bloom::LiquidParticle::EnabledIn(gameObject().scene())) {
    const bloom::Vec3 p = particle->transform().position();
    if (!particle->absorbed() && Outside({p.x, p.y})) leaving.push_back(particle);
  }
  // Taken out after the walk: destroying a particle changes the scene's list.
  for (bloom::LiquidParticle* particle : leaving) {
    if (!particle->TryAbsorb()) continue;
    bloom::Destroy(&particle->gameObject());
    if (!signalBus) {
      bloom::log::Error("OffsideSink: the scene has no signal bus; a particle went uncounted");
      continue;
    }
    LevelSession::OffsideCounted();
    signalBus->Fire<SignalWaterFail>();
  }
}

}  // namespace game

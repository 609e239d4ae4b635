#include "game/play/water_sinks.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/liquid/liquid_particle.h"
#include "game/play/level_loader.h"
#include "game/play/signals.h"
#include "game/play/steam_pool.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {

// The water particle of this contact, claimed for this sink; nullptr when the
// other body is not water or another sink took it already.
bloom::GameObject* TakeParticle(const bloom::Contact& contact) {
  bloom::GameObject* other = contact.other;
  if (!other || !other->alive() || !other->CompareTag(kLiquidTag)) return nullptr;
  if (auto* particle = other->GetComponent<bloom::LiquidParticle>(); particle && !particle->TryAbsorb())
    return nullptr;
  return other;
}

// Sinks need the scene's bus; without one the water is taken but not counted.
template <class Signal>
void FireOrComplain(const std::shared_ptr<bloom::SignalBus>& bus, const char* sink) {
  if (bus)
    bus->Fire<Signal>();
  else
    bloom::log::Error(std::string(sink) + ": the scene has no signal bus; a particle went uncounted");
}

}  // namespace

void Ground::OnContactStart(const bloom::Contact& contact) {
  bloom::GameObject* particle = TakeParticle(contact);
  if (!particle) return;
  bloom::Destroy(particle);
  FireOrComplain<SignalWaterDrop>(signalBus, "Ground");
}

void WaterFail::OnContactStart(const bloom::Contact& contact) {
  bloom::GameObject* particle = TakeParticle(contact);
  if (!particle) return;
  bloom::Destroy(particle);
  FireOrComplain<SignalWaterFail>(signalBus, "WaterFail");
}

void RedObject::OnContactStart(const bloom::Contact& contact) {
  bloom::GameObject* particle = TakeParticle(contact);
  if (!particle) return;
  SteamPool::Steam(particle->transform().position());
  SoundManager::Steam();
  bloom::Destroy(particle);
  FireOrComplain<SignalWaterFail>(signalBus, "RedObject");
}

}  // namespace game

#pragma once
// Level objects that take water particles out of play when a particle starts
// touching their collider: soil soaks water up for the trees, a loss zone
// swallows it, a hot object turns it into a puff of steam. Contacts with
// anything that is not water are ignored.

#include "engine/core/component.h"
#include "engine/inject/injection.h"

namespace game {

// Soil: each particle counts as one drop for every tree (SignalWaterDrop).
class Ground : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  void OnContactStart(const bloom::Contact& contact) override;
};

// A loss zone: each particle counts as lost (SignalWaterFail).
class WaterFail : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  void OnContactStart(const bloom::Contact& contact) override;
};

// A hot object: each particle shows a steam puff and counts as lost.
class RedObject : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  void OnContactStart(const bloom::Contact& contact) override;
};

}  // namespace game

#pragma once
// The play scene's signals: plain records that one component fires and any
// number of components receive through the scene's signal bus.

#include "engine/core/math.h"

namespace game {

// One water particle soaked into a soil object and counts for the trees.
struct SignalWaterDrop {};
// A tree has opened all its flowers.
struct SignalTreeBlossom {};
// A tree has opened one more flower.
struct SignalFlowerBlossom {};
// One water particle was lost: it fell out of the level or turned to steam.
struct SignalWaterFail {};

// The pointer went down at this world position.
struct InputDownSignal {
  bloom::Vec2 position;
};
// The pointer went up; the last known world position.
struct InputUpSignal {
  bloom::Vec2 position;
};
// The pointer moved to this world position.
struct InputMoveSignal {
  bloom::Vec2 position;
};
// One segment of a cut stroke; both ends are equal at the start of a stroke.
struct SignalTouch {
  bloom::Vec2 posA;
  bloom::Vec2 posB;
};
// Pointer input is to be ignored from now on.
struct SignalLockInput {};

}  // namespace game

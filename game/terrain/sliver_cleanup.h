#pragma once
// After an erase, the ground it left thinner than two pixels next to it goes
// too: a strip of one pixel between a cut and a cavity would show as nothing
// a player can see, yet trace into a collider that holds a whole pool. Only
// pixels near what this erase cleared are looked at, so thin art elsewhere
// (grass blades, flecks) stays as drawn.
//
//   SliverCleanup cleanup(target, box);  // before the erase, with the box it can change
//   ... erase ...
//   PixelBox changed = cleanup.Run(target);

#include <cstdint>
#include <vector>

#include "game/terrain/pass_history.h"

namespace bloom {
class PixelSurface;
}

namespace game {

class SliverCleanup {
 public:
  // Pixels within this distance of a newly cleared one are looked at.
  static constexpr int kReach = 3;
  // Alpha from which a pixel is solid, as the collider tracer sees it.
  static constexpr std::uint8_t kSolidAlpha = 128;

  // Remembers which pixels of `eraseBox` are not yet transparent.
  SliverCleanup(const bloom::PixelSurface& target, PixelBox eraseBox);

  // Clears every pixel near the newly cleared ones that belongs to no 2 x 2
  // block of solid pixels and touches none; returns the box it may have
  // changed (empty when the erase cleared nothing).
  PixelBox Run(bloom::PixelSurface& target) const;

 private:
  PixelBox eraseBox_;
  std::vector<bool> wasOpaque_;  // per pixel of eraseBox_, row by row
};

}  // namespace game

#pragma once
// What the UI's pointer routing talks to. A press that starts on a target
// that accepts it belongs to that target until the pointer is released: it
// gets the down, every move and the up, and the game never sees that press.
// Buttons and toggles are targets; a scroll view is one the same way.
//
// A target that takes drags (a scroll view) also takes over presses that
// started on another target inside it (a button on one of its pages) as soon
// as they move farther than UiModule's drag distance: the first target is
// released without a click, the taker gets a down at the press's start and
// the moves from then on.

#include "engine/core/math.h"

namespace bloom {

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  // Whether a press at this screen position (pixels, from the lower left) is taken.
  virtual bool AcceptsPress(Vec2 screen) const = 0;
  virtual void OnPointerDown(Vec2 /*screen*/) {}
  virtual void OnPointerMove(Vec2 /*screen*/) {}
  // `over`: the release happened over the target (a click, for a button).
  virtual void OnPointerUp(Vec2 /*screen*/, bool /*over*/) {}
  virtual bool TakesDrags() const { return false; }
};

}  // namespace bloom

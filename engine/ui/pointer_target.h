#pragma once
// What the UI's pointer routing talks to. A press that starts on a target
// that accepts it belongs to that target until the pointer is released: it
// gets the down, every move and the up, and the game never sees that press.
// Buttons and toggles are targets; a scroll view can be one the same way.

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
};

}  // namespace bloom

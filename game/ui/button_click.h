#pragma once
// Base of buttons that handle their own clicks: before the first frame it
// adds OnButtonClick (the most derived one) to the click listeners of the
// button on the same object.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"

namespace game {

class ButtonClick : public bloom::Component {
 public:
  bloom::Button* button() const { return button_.get(); }
  virtual void OnButtonClick() {}

  void Start() override;

 private:
  bloom::Handle<bloom::Button> button_;
};

// Leaves the level for level selection.
class HomeButtonPlayScene : public ButtonClick {
 public:
  void OnButtonClick() override;
};

// Plays the same level again (no restart is reported).
class RestartButtonPlayScene : public ButtonClick {
 public:
  void OnButtonClick() override;
};

// Goes on to the level after the one just won.
class NextButtonPlayScene : public ButtonClick {
 public:
  void OnButtonClick() override;
  // Hides the win dialog, then waits half a second.
  bloom::Routine coRate();
};

}  // namespace game

#pragma once
// The play scene's top-bar handlers, bound to its buttons in the scene, and
// the window's keys: R restarts (as the restart button), N goes on after a
// win (as the next button), Esc goes one step back, to the level selection.

#include "engine/core/component.h"

namespace game {

class PlaySceneUI : public bloom::Component {
 public:
  // Reports the restart to analytics, then reloads the level.
  void OnRestartButton();
  // Leaves for the start screen.
  void OnHomeButton();

  void Update() override;
};

}  // namespace game

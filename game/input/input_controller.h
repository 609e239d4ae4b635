#pragma once
// Turns the pointer into the play scene's pointer signals, in world space.
// Once a frame it reads the mouse when no finger touches the screen, and
// otherwise follows the first finger: InputDownSignal when a press starts,
// InputMoveSignal when the pressed pointer has moved, InputUpSignal when the
// press ends. SignalLockInput stops all of it for the rest of the scene.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/inject/injection.h"

namespace bloom {
class InputState;
}

namespace game {

class InputController : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  // Input is locked: nothing is published any more. Set by SignalLockInput.
  bool lockInput = false;
  // A mouse press is in progress.
  bool isTouch = false;

  // A screen position (pixels from the lower-left corner) to the world point
  // under it, through the main camera; unchanged when there is no main camera.
  static bloom::Vec2 ToScreenPosition(bloom::Vec2 position);

  // Polled access for components that do not listen to the signals. isDown
  // and isUp return their flag and clear it.
  bool isDown();
  bool isUp();
  bloom::Vec2 touchPosition() const { return touchPosition_; }
  bloom::Vec2 curPosition() const { return ToScreenPosition(touchPosition_); }
  bloom::Vec2 InputPosition() const { return curPosition(); }
  void reset();
  void UpdateCurPosition();

  void Start() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  void OnLockInput() { lockInput = true; }
  void FollowMouse(const bloom::InputState& input);
  void FollowFinger(const bloom::InputState& input);
  void OnDown();
  void OnMove();
  void OnUp();

  bool _isUp = false;
  bool _isDown = false;
  // A finger press is being followed.
  bool touchMode_ = false;
  // The followed finger; -1 once it left while other fingers stay down.
  int touchID_ = 0;
  // Last known pointer position of the current press, screen pixels.
  bloom::Vec2 touchPosition_{};
};

}  // namespace game

#include "game/input/input_controller.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/play/signals.h"

namespace game {
namespace {

// touchID of a press whose finger left while other fingers stay down.
constexpr int kLostFinger = -1;

}  // namespace

bloom::Vec2 InputController::ToScreenPosition(bloom::Vec2 position) {
  const bloom::Camera* camera = bloom::Camera::main();
  if (!camera) return position;
  const bloom::Vec3 world = camera->ScreenToWorldPoint({position.x, position.y, 0}) -
                            bloom::Vec3(0, 0, camera->transform().position().z);
  return world.xy();
}

bool InputController::isDown() { return std::exchange(_isDown, false); }
bool InputController::isUp() { return std::exchange(_isUp, false); }

void InputController::reset() { _isUp = _isDown = isTouch = false; }

void InputController::UpdateCurPosition() { touchPosition_ = bloom::CurrentInput().mousePosition(); }

void InputController::Reflect(bloom::Reflector& r) {
  r("lockInput", lockInput);
  r("isTouch", isTouch);
}

void InputController::Start() {
  if (!signalBus) {
    bloom::log::Error("InputController: the scene has no signal bus (is a GameInstaller in the scene?)");
    return;
  }
  signalBus->Subscribe<SignalLockInput>(*this, [this] { OnLockInput(); });
}

void InputController::Update() {
  if (lockInput) return;
  const bloom::InputState& input = bloom::CurrentInput();
  // The mouse counts only while no finger is on the screen; a mouse press in
  // progress is followed to its release before fingers are looked at. Presses
  // the user interface took (a button was hit) never become pointer signals.
  if (input.mouseWentDown() && input.touches().empty() && !input.mousePressClaimed()) {
    isTouch = true;
    _isUp = false;
    _isDown = true;
    touchPosition_ = input.mousePosition();
    OnDown();
  }
  if (isTouch) {
    FollowMouse(input);
    return;
  }
  FollowFinger(input);
}

void InputController::FollowMouse(const bloom::InputState& input) {
  if (input.mouseWentUp()) {
    isTouch = false;
    _isUp = true;
    _isDown = false;
    // The release is reported where the last move was, not where the button came up.
    OnUp();
    return;
  }
  const bloom::Vec2 mouse = input.mousePosition();
  if (mouse.x != touchPosition_.x || mouse.y != touchPosition_.y) {
    touchPosition_ = mouse;
    OnMove();
  }
}

void InputController::FollowFinger(const bloom::InputState& input) {
  const std::vector<bloom::Touch>& touches = input.touches();
  if (!touchMode_) {
    if (touches.empty() || input.touchClaimed(touches.front().fingerId)) return;
    touchID_ = touches.front().fingerId;
    touchPosition_ = touches.front().position;
    touchMode_ = true;
    _isUp = false;
    _isDown = true;
    OnDown();
    return;
  }
  if (touches.empty()) {
    touchMode_ = false;
    if (touchID_ == kLostFinger) return;  // its release was reported when it left
    _isUp = true;
    _isDown = false;
    OnUp();
    return;
  }
  // Other fingers never start a press: wait until the screen is free.
  if (touchID_ == kLostFinger) return;
  const auto followed = std::find_if(touches.begin(), touches.end(),
                                     [&](const bloom::Touch& t) { return t.fingerId == touchID_; });
  if (followed != touches.end()) {
    if (followed->position.x == touchPosition_.x && followed->position.y == touchPosition_.y) return;
    touchPosition_ = followed->position;
    OnMove();
    return;
  }
  touchID_ = kLostFinger;
  _isUp = true;
  _isDown = false;
  OnUp();
}

void InputController::OnDown() {
  if (signalBus) signalBus->Fire(InputDownSignal{ToScreenPosition(touchPosition_)});
}

void InputController::OnMove() {
  if (signalBus) signalBus->Fire(InputMoveSignal{ToScreenPosition(touchPosition_)});
}

void InputController::OnUp() {
  if (signalBus) signalBus->Fire(InputUpSignal{ToScreenPosition(touchPosition_)});
}

}  // namespace game

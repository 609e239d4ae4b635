/*
 * Folds pointer events and key presses into the state the game asks about during a frame.
 * BeginFrame clears what belongs to one frame, and a source calls Apply and PressKey after it, or
 * their results would be wiped. The held button, pointer position, touches and claims carry over
 * between frames. CurrentInput hands out the running engine's state, or an empty one.
 */
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"

namespace bloom {

bool InputState::KeyPressed(Key k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

namespace {

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void RemoveId(std::vector<int>& ids, int id) {
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

void RemoveTouch(std::vector<Touch>& touches, int fingerId) {
  touches.erase(
      std::remove_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == fingerId; }),
      touches.end());
}

}  // namespace

void InputState::BeginFrame() {
  mouseWentDown_ = mouseWentUp_ = false;
  for (int fingerId : fingersToLift_) RemoveTouch(touches_, fingerId);
  fingersToLift_.clear();
  // From here on a finger pressed last frame counts as an old one, so its TouchUp removes it at
  // once instead of putting it off.
  fingersDownThisFrame_.clear();
  keys_.clear();
  events_.clear();
  closeRequested_ = false;
}

void InputState::PressKey(Key k) { keys_.push_back(k); }

bool InputState::touchClaimed(int fingerId) const {
  return std::find(claimedTouches_.begin(), claimedTouches_.end(), fingerId) != claimedTouches_.end();
}

void InputState::ClaimTouch(int fingerId) {
  if (!touchClaimed(fingerId)) claimedTouches_.push_back(fingerId);
}

void InputState::Apply(const PointerEvent& e) {
  events_.push_back(e);
  using K = PointerEvent::Kind;
  switch (e.kind) {
    case K::MouseDown:
      mouseClaimed_ = false;
      mouseWentDown_ = true;
      mouseHeld_ = true;
      mousePosition_ = e.position;
      break;
    case K::MouseMove:
      mousePosition_ = e.position;
      break;
    case K::MouseUp:
      // A click within one frame sets both flags and leaves the button not held, so code that
      // looks at mouseHeld alone misses it.
      mouseWentUp_ = true;
      mouseHeld_ = false;
      mousePosition_ = e.position;
      break;
    case K::TouchDown:
      if (!Contains(fingersDownThisFrame_, e.fingerId)) fingersDownThisFrame_.push_back(e.fingerId);
      // For down, up, down of one finger in a frame, the pending lift is cancelled; otherwise the
      // next BeginFrame would remove a finger still on the screen.
      RemoveId(fingersToLift_, e.fingerId);
      std::erase(claimedTouches_, e.fingerId);
      [[fallthrough]];
    case K::TouchMove: {
      auto it = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.fingerId == e.fingerId; });
      if (it == touches_.end())
        touches_.push_back({e.fingerId, e.position});
      else
        it->position = e.position;
      break;
    }
    case K::TouchUp:
      // A finger that came and went within this frame is kept until the next
      // one, or the press would never be seen.
      if (Contains(fingersDownThisFrame_, e.fingerId)) {
        if (!Contains(fingersToLift_, e.fingerId)) fingersToLift_.push_back(e.fingerId);
      } else {
        RemoveTouch(touches_, e.fingerId);
      }
      break;
  }
}

namespace {
// Static, so the reference CurrentInput returns stays valid without an engine or an input module.
const InputState& EmptyInput() {
  static const InputState empty;
  return empty;
}
}  // namespace

const InputState& CurrentInput() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return EmptyInput();
  InputModule* m = engine->FindModule<InputModule>();
  return m ? m->state() : EmptyInput();
}

InputModule::InputModule(std::unique_ptr<InputSource> source) : source_(std::move(source)) {}
InputModule::~InputModule() = default;

}  // namespace bloom

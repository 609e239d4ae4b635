#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"

namespace bloom {

bool InputState::KeyPressed(Key k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

void InputState::BeginFrame() {
  mouseWentDown_ = mouseWentUp_ = false;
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
      mouseWentUp_ = true;
      mouseHeld_ = false;
      mousePosition_ = e.position;
      break;
    case K::TouchDown:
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
      touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                    [&](const Touch& t) { return t.fingerId == e.fingerId; }),
                     touches_.end());
      break;
  }
}

namespace {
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

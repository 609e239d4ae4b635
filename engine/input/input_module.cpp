#include "engine/input/input_module.h"

#include "engine/core/time.h"
#include "engine/input/replay.h"

namespace bloom {

void InputModule::BeginFrame() {
  state_.BeginFrame();
  long frame = static_cast<long>(Time::frameCount()) + 1;
  if (Engine::Current().paused()) {
    // The window's events must still be read (its focus comes back through
    // them), but a paused game sees no pointer input; only closing counts.
    // The frame number stands still, so a replay goes on where it paused.
    InputState unseen;
    if (source_) source_->Poll(unseen, frame);
    if (unseen.windowCloseRequested()) state_.RequestClose();
    return;
  }
  if (source_) source_->Poll(state_, frame);
  if (recorder_) recorder_->Record(frame, state_.events());
}

}  // namespace bloom

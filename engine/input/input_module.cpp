#include "engine/input/input_module.h"

#include "engine/core/time.h"
#include "engine/input/replay.h"

namespace bloom {

void InputModule::BeginFrame() {
  state_.BeginFrame();
  long frame = static_cast<long>(Time::frameCount()) + 1;
  if (source_) source_->Poll(state_, frame);
  if (recorder_) recorder_->Record(frame, state_.events());
}

}  // namespace bloom

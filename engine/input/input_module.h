#pragma once
// Polls an input source once a frame, at the start of the frame.

#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bloom {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Adds this frame's events; `frame` is the 1-based number of the frame about to run.
  virtual void Poll(InputState& state, long frame) = 0;
};

class InputRecorder;

class InputModule : public EngineModule {
 public:
  explicit InputModule(std::unique_ptr<InputSource> source);
  ~InputModule() override;
  void BeginFrame() override;
  const InputState& state() const { return state_; }
  // For modules that act on the polled input before the game does (UI routing).
  InputState& mutableState() { return state_; }
  void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  // Records every frame's pointer events from now on.
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

 private:
  std::unique_ptr<InputSource> source_;
  InputState state_;
  InputRecorder* recorder_ = nullptr;
};

// The window's events through SDL (mouse, touch screen, keys, window close).
std::unique_ptr<InputSource> MakeSdlInputSource(int screenWidth, int screenHeight);

}  // namespace bloom

#pragma once
// Shared set-up of the input and cutting tests: an engine whose input comes
// from a script (events queued for the next frame), a play-scene skeleton
// with the installer and a main camera, conversions between the world and
// the screen worked out independently of the code under test, and a log of
// the pointer and stroke signals.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/inject/injection.h"
#include "engine/input/input_module.h"
#include "game/play/signals.h"

namespace inputtest {

// Input that the test scripts: events queued now are applied in the next frame.
class ScriptedInput : public bloom::InputSource {
 public:
  void Queue(const bloom::PointerEvent& event) { pending_.push_back(event); }
  void Poll(bloom::InputState& state, long frame) override;

 private:
  std::vector<bloom::PointerEvent> pending_;
};

// The main camera's place in these tests: off the origin, so that a missing
// camera offset shows.
inline constexpr bloom::Vec2 kCameraPosition{2, 1};
inline constexpr float kCameraSize = 5;  // orthographic half-height

// The screen pixel over a world point, for the test camera: the screen centre
// shows the camera position, and the screen height spans 2 * kCameraSize.
bloom::Vec2 ScreenOf(bloom::Vec2 world);

// "down 1.00 2.00", "move ...", "up ...", "touch 0.00 0.00 > 0.50 0.00".
std::string Describe(const game::InputDownSignal& s);
std::string Describe(const game::InputMoveSignal& s);
std::string Describe(const game::InputUpSignal& s);
std::string Describe(const game::SignalTouch& s);

class InputSceneTest : public ::testing::Test {
 protected:
  InputSceneTest();

  // A fresh scene holding the installer and the main camera.
  void ResetScene();
  bloom::GameObject* CreateObject(const std::string& name);
  bloom::SignalBus& bus();
  // Records the pointer signals (and, with strokes, SignalTouch) into `heard`,
  // each prefixed with the number of the frame it came in ("3:down ...").
  void ListenToPointer(bool strokes = false);

  // Mouse and finger events at world positions, applied in the next frame.
  void Mouse(bloom::PointerEvent::Kind kind, bloom::Vec2 world);
  void Finger(bloom::PointerEvent::Kind kind, int finger, bloom::Vec2 world);
  void Frames(int count = 1);

  bloom::Engine engine;
  ScriptedInput* input = nullptr;
  bloom::Object listener;  // owns the test's own subscriptions
  std::vector<std::string> heard;
  int frame = 0;  // frames run since the scene was reset
};

}  // namespace inputtest

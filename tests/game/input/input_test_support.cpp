/*
 * Runs the input tests on a real engine whose pointer events come from a queue. Mouse and Finger
 * turn world points into pixels and queue them, Frames steps the engine, and the poll in that step
 * applies what was queued. Signals published on the scene's bus come back as text in the shared
 * log, stamped with the shared frame counter. A test therefore subscribes first, then queues
 * events, then runs frames.
 */
#include "tests/game/input/input_test_support.h"

#include <cmath>
#include <cstdio>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/play/game_installer.h"

namespace inputtest {

// Events are applied in the order they were queued, and the queue is emptied so that none is
// applied again in the next frame.
void ScriptedInput::Poll(bloom::InputState& state, long) {
  for (const bloom::PointerEvent& e : pending_) state.Apply(e);
  pending_.clear();
}

bloom::Vec2 ScreenOf(bloom::Vec2 world) {
  // The camera size is half the visible height, so the height spans 10 units: a screen 600 pixels
  // high gives 60 pixels per unit, and world (3, 1) lies 60 pixels right of the centre.
  const float pixelsPerUnit = static_cast<float>(bloom::Screen::height()) / (2 * kCameraSize);
  const bloom::Vec2 centre(static_cast<float>(bloom::Screen::width()) / 2,
                           static_cast<float>(bloom::Screen::height()) / 2);
  return centre + (world - kCameraPosition) * pixelsPerUnit;
}

namespace {
// For -0.001 the rounding yields -0.0, and adding 0.0 turns that into plain 0.0, so it prints as
// "0.00".
std::string Point(bloom::Vec2 p) {
  // Rounded first, so that a conversion error of a few ulps never prints as "-0.00".
  auto rounded = [](float v) { return std::round(static_cast<double>(v) * 100) / 100 + 0.0; };
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f", rounded(p.x), rounded(p.y));
  return text;
}
}  // namespace

std::string Describe(const game::InputDownSignal& s) { return "down " + Point(s.position); }
std::string Describe(const game::InputMoveSignal& s) { return "move " + Point(s.position); }
std::string Describe(const game::InputUpSignal& s) { return "up " + Point(s.position); }
std::string Describe(const game::SignalTouch& s) { return "touch " + Point(s.posA) + " > " + Point(s.posB); }

InputSceneTest::InputSceneTest() {
  engine.AddModule<bloom::InjectModule>();
  auto source = std::make_unique<ScriptedInput>();
  // Taken before the move below, which hands ownership to the module. The pointer is for queueing
  // only and must not be deleted.
  input = source.get();
  engine.AddModule<bloom::InputModule>(std::move(source));
  ResetScene();
}

// The log and the frame counter restart with the scene, so frame numbers in expectations count
// from 1 again.
void InputSceneTest::ResetScene() {
  engine.ResetActiveScene("InputTest");
  CreateObject("Installer")->AddComponent<game::GameInstaller>();
  bloom::GameObject* camera = CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({kCameraPosition, -10});
  camera->AddComponent<bloom::Camera>()->orthographicSize = kCameraSize;
  heard.clear();
  frame = 0;
}

bloom::GameObject* InputSceneTest::CreateObject(const std::string& name) {
  return engine.activeScene().CreateObject(name);
}

// Looked up afresh on each call, so it follows the active scene after a reset.
bloom::SignalBus& InputSceneTest::bus() {
  bloom::SceneContainer* container = bloom::InjectModule::ContainerOf(engine.activeScene());
  EXPECT_TRUE(container && container->bus());
  return *container->bus();
}

void InputSceneTest::ListenToPointer(bool strokes) {
  // One generic recorder serves every signal type, since overload resolution picks the matching
  // Describe. The frame number is read when the signal arrives, not when the subscription is made.
  auto record = [this](const auto& signal) {
    heard.push_back(std::to_string(frame) + ":" + Describe(signal));
  };
  bus().Subscribe<game::InputDownSignal>(listener, [record](const game::InputDownSignal& s) { record(s); });
  bus().Subscribe<game::InputMoveSignal>(listener, [record](const game::InputMoveSignal& s) { record(s); });
  bus().Subscribe<game::InputUpSignal>(listener, [record](const game::InputUpSignal& s) { record(s); });
  if (strokes)
    bus().Subscribe<game::SignalTouch>(listener, [record](const game::SignalTouch& s) { record(s); });
}

void InputSceneTest::Mouse(bloom::PointerEvent::Kind kind, bloom::Vec2 world) {
  input->Queue({kind, ScreenOf(world), 0});
}

void InputSceneTest::Finger(bloom::PointerEvent::Kind kind, int finger, bloom::Vec2 world) {
  input->Queue({kind, ScreenOf(world), finger});
}

void InputSceneTest::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    // Counted up before the engine runs, so signals from the first frame carry 1. A signal fired
    // by hand between frames carries the number of the frame before it.
    ++frame;
    engine.Frame(1.0f / 60.0f);
  }
}

}  // namespace inputtest

/*
 * Lets a test drive the whole engine frame by frame with made-up pointer events. A test lays out
 * its rectangles, queues events and then runs a frame, in which the input source hands the events
 * to the input state. Nothing queued has an effect until that frame runs, so checks on claims,
 * clicks or colours come after it. The engine is a member of the fixture, so each test starts with
 * a new one.
 */
#pragma once
// An engine with input, UI routing and a headless 540 x 960 screen, a canvas,
// and helpers to build layout rectangles and to press the pointer.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"

namespace bloom::uitest {

// Pointer events queued by the test, applied on the next frame.
class QueuedInput : public InputSource {
 public:
  // Applies the events in the order they were queued, then empties the list so that a press is not
  // applied again on the following frame.
  void Poll(InputState& state, long) override {
    for (const PointerEvent& e : next) state.Apply(e);
    next.clear();
  }
  std::vector<PointerEvent> next;
};

class UiScene : public ::testing::Test {
 protected:
  UiScene() {
    auto source = std::make_unique<QueuedInput>();
    // Taken before the move below, which leaves `source` empty. The module owns the queue from
    // then on, and this pointer only lends access to it.
    queue_ = source.get();
    input_ = &engine_.AddModule<InputModule>(std::move(source));
    engine_.AddModule<UiModule>();
    render_ = &engine_.AddModule<RenderModule>(CreateHeadlessDisplay(540, 960));
    canvasObject_ = engine_.activeScene().CreateObject("Canvas");
    canvas_ = canvasObject_->AddComponent<Canvas>();
  }
  // Puts back the size a test may have changed, since the expected positions rest on 540 x 960.
  ~UiScene() override { Screen::SetSize(540, 960); }

  // A rectangle under `parent` (the canvas when null).
  RectTransform* AddRect(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                         Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = engine_.activeScene().CreateObject(name, parent ? parent : canvasObject_);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
  }
  // With both anchors on the parent's centre there is no span to stretch over, so `size` is the
  // real size and `position` the offset from that centre.
  RectTransform* AddCentred(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
    return AddRect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
  }

  void Queue(PointerEvent::Kind kind, Vec2 at, int finger = 0) { queue_->next.push_back({kind, at, finger}); }
  // Press and release get a frame each, so the press is handled before the release arrives.
  void Tap(Vec2 at) {
    Queue(PointerEvent::Kind::MouseDown, at);
    Frame();
    Queue(PointerEvent::Kind::MouseUp, at);
    Frame();
  }
  // A fixed step of a sixtieth of a second keeps time-based movement the same on each run.
  void Frame() { engine_.Frame(1.0f / 60.0f); }
  const InputState& input() const { return input_->state(); }

  Engine engine_;
  QueuedInput* queue_ = nullptr;
  InputModule* input_ = nullptr;
  RenderModule* render_ = nullptr;
  GameObject* canvasObject_ = nullptr;
  Canvas* canvas_ = nullptr;
};

}  // namespace bloom::uitest

/*
 * Turns the frame's pointer events into calls on UI targets. A down event searches the enabled
 * canvases and records the target it finds under the pointer's id; later moves and the release go
 * to that recorded target wherever the pointer is, unless a drag hands the press to an ancestor.
 * Targets are kept as handles and looked up again at each use, because handlers may remove
 * components.
 */
#include "engine/ui/ui_module.h"

#include <exception>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/render/screen_overlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_target.h"

namespace bloom {
namespace {

// The last target in drawing order under the point.
void FindIn(const GameObject& object, Vec2 screen, Component*& found) {
  // An inactive object hides its whole subtree from the search.
  if (!object.activeSelf()) return;
  // Each later match replaces the earlier one, so the walk must visit parents before children, as
  // drawing does.
  for (Component* c : object.components())
    if (auto* t = dynamic_cast<PointerTarget*>(c); t && t->AcceptsPress(screen)) found = c;
  for (const GameObject* child : object.children()) FindIn(*child, screen, found);
}

PointerTarget* AsTarget(const Handle<Component>& h) { return dynamic_cast<PointerTarget*>(h.get()); }

// A handler's exception is logged; the input of the frame goes on.
template <class F>
void Deliver(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    log::Error(std::string("ui: a pointer handler failed: ") + e.what());
  }
}

}  // namespace

PointerTarget* UiModule::TargetAt(Vec2 screen) {
  // The enabled overlays in drawing order, so the scenes are not walked.
  Component* found = nullptr;
  for (const ScreenOverlay* overlay : ScreenOverlay::EnabledInOrder())
    if (const auto* canvas = dynamic_cast<const Canvas*>(overlay))
      FindIn(canvas->gameObject(), screen, found);
  return dynamic_cast<PointerTarget*>(found);
}

void UiModule::BeginFrame() {
  InputModule* input = Engine::Current().FindModule<InputModule>();
  if (!input) return;
  InputState& state = input->mutableState();
  using K = PointerEvent::Kind;
  for (const PointerEvent& e : state.events()) {
    // Mouse events share the key -1, which keeps the mouse's press apart from those of the
    // fingers.
    const int pointer =
        (e.kind == K::MouseDown || e.kind == K::MouseMove || e.kind == K::MouseUp) ? kMouse : e.fingerId;
    switch (e.kind) {
      case K::MouseDown:
      case K::TouchDown:
        Down(pointer, e.position);
        // Down leaves an entry only if it found a target, so this claims just the presses the UI
        // took, even when the handler threw.
        if (pressed_.count(pointer)) {
          if (pointer == kMouse)
            state.ClaimMousePress();
          else
            state.ClaimTouch(pointer);
        }
        break;
      case K::MouseMove:
      case K::TouchMove:
        Move(pointer, e.position);
        break;
      case K::MouseUp:
      case K::TouchUp:
        Up(pointer, e.position);
        break;
    }
  }
}

void UiModule::Down(int pointer, Vec2 screen) {
  // Drops a press whose release never arrived; otherwise a new press on empty space would still
  // drive the old target.
  pressed_.erase(pointer);
  PointerTarget* target = TargetAt(screen);
  if (!target) return;
  pressed_[pointer] = {Handle<Component>(dynamic_cast<Component*>(target)), screen};
  Deliver([&] { target->OnPointerDown(screen); });
}

void UiModule::HandOverDrag(int pointer, Vec2 screen) {
  Press& press = pressed_[pointer];
  Component* held = press.target.get();
  PointerTarget* heldTarget = AsTarget(press.target);
  if (!held || !heldTarget || heldTarget->TakesDrags()) return;
  const Vec2 d = screen - press.start;
  // Squares are compared to avoid a root: a move of (9, 9) gives 162 > 144 and hands over, while
  // (12, 0) gives exactly 144 and does not.
  if (d.x * d.x + d.y * d.y <= kDragDistance * kDragDistance) return;
  for (const GameObject* o = held->gameObject().parent(); o; o = o->parent())
    for (Component* c : o->components()) {
      auto* taker = dynamic_cast<PointerTarget*>(c);
      // The test uses the starting point, since the pointer may have left the taker by now.
      if (!taker || !taker->TakesDrags() || !taker->AcceptsPress(press.start)) continue;
      const Vec2 start = press.start;
      // The old target hears a release that is not over it, so a control that acts on a release
      // over itself does not act.
      Deliver([&] { heldTarget->OnPointerUp(screen, false); });
      press.target = Handle<Component>(c);
      // The taker's press begins at the original point; Move then sends it the current one, so the
      // first 12 pixels are not lost.
      Deliver([&] { taker->OnPointerDown(start); });
      return;
    }
}

void UiModule::Move(int pointer, Vec2 screen) {
  if (!pressed_.count(pointer)) return;
  HandOverDrag(pointer, screen);
  // Looked up again because the hand-over may have changed the target or a handler removed it.
  if (PointerTarget* target = AsTarget(pressed_[pointer].target))
    Deliver([&] { target->OnPointerMove(screen); });
}

void UiModule::Up(int pointer, Vec2 screen) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  // The handle is copied since erasing destroys the entry; erasing first ends the press even if
  // the target is gone or its handler throws.
  const Handle<Component> held = it->second.target;
  pressed_.erase(it);
  PointerTarget* target = AsTarget(held);
  if (!target) return;
  const bool over = target->AcceptsPress(screen);
  Deliver([&] { target->OnPointerUp(screen, over); });
}

}  // namespace bloom

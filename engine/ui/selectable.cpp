/*
 * Turns presses into activations and keeps the control's graphic in step with its state.
 * AcceptsPress decides whether a press is taken; the down, move and up calls then keep held_ and
 * over_ current. Each state change ends in ApplyLook, the one place here that sets the tint and
 * the sprite. A release over the control calls OnActivated, which a subclass such as the button
 * overrides to act.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace bloom {
namespace {

// Panels above the control that are switched off for presses.
bool GroupsAllowPresses(const GameObject& object) {
  // Groups do not override each other: an interactable panel inside one that is not still takes no
  // presses.
  for (const GameObject* o = &object; o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  return true;
}

}  // namespace

Graphic* Selectable::targetGraphic() const {
  if (!graphic_) graphic_ = Handle<Graphic>(gameObject().GetComponent<Graphic>());
  return graphic_.get();
}

void Selectable::Awake() {
  // The scene's sprite must be saved before ApplyLook, which may replace it with the disabled one.
  if (auto* image = dynamic_cast<Image*>(targetGraphic())) normalSprite_ = image->sprite;
  ApplyLook();
}

void Selectable::SetNormalSprite(std::shared_ptr<Sprite> sprite) {
  normalSprite_ = std::move(sprite);
  // The image is not set directly, so a control that is showing its pressed or disabled sprite
  // keeps it until the state changes.
  ApplyLook();
}

bool Selectable::Contains(Vec2 screen) const {
  const auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return false;
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  // The rectangle is in canvas units and the press in pixels, so the point is converted before the
  // test.
  const Vec2 p = canvas ? canvas->ScreenToCanvas(screen) : screen;
  const Rect r = rt->canvasRect();
  return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

bool Selectable::AcceptsPress(Vec2 screen) const {
  return interactable && isActiveAndEnabled() && GroupsAllowPresses(gameObject()) && Contains(screen);
}

void Selectable::OnPointerDown(Vec2 screen) {
  held_ = true;
  over_ = Contains(screen);
  ApplyLook();
}

void Selectable::OnPointerMove(Vec2 screen) {
  over_ = Contains(screen);
  ApplyLook();
}

void Selectable::OnPointerUp(Vec2 screen, bool over) {
  held_ = false;
  over_ = false;
  // The look is reset before OnActivated, so a handler that changes this control finds it already
  // released.
  ApplyLook();
  (void)screen;
  // Checked again because the control may have been switched off while the press was held.
  if (over && interactable) OnActivated();
}

// The colours and interactable are plain fields that can change without a call here, so the look
// is refreshed on each update.
void Selectable::Update() { ApplyLook(); }

void Selectable::OnDisable() {
  held_ = over_ = false;
  ApplyLook();
}

void Selectable::ApplyLook() {
  Graphic* g = targetGraphic();
  if (!g) return;
  const bool disabled = !interactable;
  // Disabled wins over pressed, so a control switched off in mid-press greys out at once.
  g->SetTint(disabled ? disabledColor : pressed() ? pressedColor : normalColor);
  auto* image = dynamic_cast<Image*>(g);
  if (!image) return;
  const std::shared_ptr<Sprite>& look = disabled && disabledSprite   ? disabledSprite
                                        : pressed() && pressedSprite ? pressedSprite
                                                                     : normalSprite_;
  // With no sprite for the state and no normal one, the image keeps what it has.
  if (look) image->sprite = look;
}

void Selectable::Reflect(Reflector& r) {
  r("interactable", interactable);
  r("normalColor", normalColor);
  r("pressedColor", pressedColor);
  r("disabledColor", disabledColor);
  r("pressedSprite", pressedSprite);
  r("disabledSprite", disabledSprite);
}

}  // namespace bloom

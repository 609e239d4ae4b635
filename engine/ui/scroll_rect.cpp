/*
 * Slides the content along x, from 0 at its start to -Travel() at its end. While a press is held,
 * the pointer calls place the content and Update only measures its speed. After the release Update
 * moves it: a spring if it lies past an end, otherwise a glide that dies away. Both use lastX_,
 * velocity_ and springSpeed_, which a new press or a direct placement resets so that no old motion
 * carries on.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace bloom {
namespace {

// Pulled past an end by `over`, the content shows less and less of the pull:
// never more than a view's width, half of it at a pull of about two widths.
float RubberBand(float over, float view) {
  if (view <= 0) return 0;
  // A pull of one view width gives 1 - 1 / 1.55, about 0.35 of the width, so 540 units of pull
  // show as about 192.
  return (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the smooth damping games use),
// reaching it in about `smoothTime` seconds; `speed` carries over frames.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // This approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame
  // does not make the spring blow up.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (result > target)) {
    // Both tests true means it came from below and went past; both false means it came from above
    // and reached or passed the target.
    result = target;
    speed = 0;
  }
  return result;
}

constexpr float kStopSpeed = 1;  // canvas units a second: slower glides stop

}  // namespace

float ScrollRect::ViewWidth() const {
  const auto* rt = gameObject().GetComponent<RectTransform>();
  return rt ? rt->rect().width : 0;
}

float ScrollRect::Travel() const {
  if (!content) return 0;
  // Content 1620 wide in a view of 540 can travel 1080. Content narrower than the view cannot
  // travel at all.
  return std::max(0.0f, content->rect().width - ViewWidth());
}

float ScrollRect::ContentX() const { return content ? content->anchoredPosition().x : 0; }

void ScrollRect::SetContentX(float x) {
  if (!content) return;
  const Vec2 p = content->anchoredPosition();
  content->SetAnchoredPosition({x, p.y});
}

// The sign tells the end: with a travel of 1080, x = 20 gives 20 and x = -1100 gives -20.
// Subtracting the result from x lands exactly on that end.
float ScrollRect::Overshoot(float x) const {
  if (x > 0) return x;
  if (x < -Travel()) return x + Travel();
  return 0;
}

float ScrollRect::horizontalNormalizedPosition() const {
  const float travel = Travel();
  return travel > 0 ? -ContentX() / travel : 0;
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
  SetContentX(-position * Travel());
  // Without this, a placement during a held press would be measured as drag speed by the next
  // Update.
  lastX_ = ContentX();
  velocity_ = 0;
  springSpeed_ = 0;
}

float ScrollRect::PointerX(Vec2 screen) const {
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  return (canvas ? canvas->ScreenToCanvas(screen) : screen).x;
}

bool ScrollRect::AcceptsPress(Vec2 screen) const {
  if (!isActiveAndEnabled() || !content) return false;
  // One enabled group that is not interactable, at any level up to the root, refuses the press.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  const auto* rt = gameObject().GetComponent<RectTransform>();
  if (!rt) return false;
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  const Vec2 p = canvas ? canvas->ScreenToCanvas(screen) : screen;
  const Rect r = rt->canvasRect();
  return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

void ScrollRect::OnPointerDown(Vec2 screen) {
  held_ = true;
  pointerStartX_ = PointerX(screen);
  contentStartX_ = ContentX();
  lastX_ = contentStartX_;
  velocity_ = 0;
  springSpeed_ = 0;
}

void ScrollRect::OnPointerMove(Vec2 screen) {
  if (!held_) return;
  const float delta = PointerX(screen) - pointerStartX_;
  if (!dragging_) {
    // A purely vertical move does not begin a drag.
    if (delta == 0) return;
    // Set before the call so that listeners already see dragging() as true.
    dragging_ = true;
    onBeginDrag.Invoke();
  }
  // Measured from the start of the press, not from the last move, so the rubber band is never
  // applied to an already shortened pull.
  float x = contentStartX_ + delta;
  if (const float over = Overshoot(x); over != 0) x = x - over + RubberBand(over, ViewWidth());
  SetContentX(x);
}

void ScrollRect::OnPointerUp(Vec2 screen, bool over) {
  (void)screen;
  (void)over;
  held_ = false;
  if (!dragging_) return;
  dragging_ = false;
  onEndDrag.Invoke();
}

void ScrollRect::Update() {
  const float dt = Time::deltaTime();
  if (dt <= 0 || !content) return;
  float x = ContentX();
  if (held_) {
    // The drag's speed, smoothed over the last frames, is the glide's start.
    const float now = (x - lastX_) / dt;
    // At 60 frames a second each frame closes a sixth of the gap, so holding still before the
    // release lets the speed fade. Frames of 0.1 seconds or more take the new speed whole.
    velocity_ += (now - velocity_) * std::min(1.0f, dt * 10);
  } else if (const float over = Overshoot(x); over != 0) {
    x = SmoothDamp(x, x - over, springSpeed_, elasticity, dt);
    velocity_ = 0;
    SetContentX(x);
  } else if (velocity_ != 0) {
    // The power makes the slowdown independent of frame rate: at 0.135, a speed of 1000 is 135
    // after one second, however many frames that took.
    velocity_ = inertia ? velocity_ * std::pow(decelerationRate, dt) : 0;
    if (std::fabs(velocity_) < kStopSpeed) velocity_ = 0;
    x += velocity_ * dt;
    // If the glide runs past an end, the spring takes over at this speed instead of starting from
    // rest.
    springSpeed_ = velocity_;
    SetContentX(x);
  }
  lastX_ = ContentX();
}

void ScrollRect::OnDisable() {
  // With held_ cleared, later moves of the same press no longer shift the content.
  held_ = dragging_ = false;
  velocity_ = 0;
}

void ScrollRect::Reflect(Reflector& r) {
  r("content", content);
  r("inertia", inertia);
  r("decelerationRate", decelerationRate);
  r("elasticity", elasticity);
}

}  // namespace bloom

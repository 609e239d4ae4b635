/*
 * Runs scale and alpha animations as coroutines that wait a frame, advance a TweenClock and write
 * the eased value. The handle is tested again after each wait, since the target may be gone by
 * then.
 */
#include "game/play/tween.h"

#include <algorithm>

#include "engine/core/time.h"

namespace game {
namespace {

// Steps of a tween: the eased fraction of the way, after each frame's time.
class TweenClock {
 public:
  explicit TweenClock(float seconds) : seconds_(seconds) {}
  // A duration of zero or less counts as done at once, which also keeps eased() from dividing by
  // zero.
  bool done() const { return seconds_ <= 0 || elapsed_ >= seconds_; }
  void Advance() { elapsed_ += bloom::Time::deltaTime(); }
  float eased() const { return done() ? 1.0f : EaseOutQuad(elapsed_ / seconds_); }

 private:
  float seconds_;
  float elapsed_ = 0;
};

bloom::Vec3 Lerp(bloom::Vec3 a, bloom::Vec3 b, float t) { return a + (b - a) * t; }

}  // namespace

float EaseOutQuad(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Half the time covers 0.5 * 1.5 = 0.75 of the way.
  return t * (2.0f - t);
}

bloom::Routine TweenLocalScale(bloom::Handle<bloom::GameObject> target, bloom::Vec3 to, float seconds) {
  if (!target) co_return;
  const bloom::Vec3 from = target->transform().localScale();
  TweenClock clock(seconds);
  while (!clock.done()) {
    co_await bloom::NextFrame();
    clock.Advance();
    if (!target) co_return;
    target->transform().SetLocalScale(Lerp(from, to, clock.eased()));
  }
  // No wait lies between the last handle test and this write, which lands exactly on the target
  // value.
  target->transform().SetLocalScale(to);
}

bloom::Routine TweenAlpha(bloom::Handle<bloom::SpriteRenderer> target, float to, float seconds,
                          std::function<void()> onComplete) {
  const float from = target ? target->color.a : to;
  TweenClock clock(seconds);
  while (!clock.done()) {
    co_await bloom::NextFrame();
    clock.Advance();
    if (target) target->color.a = from + (to - from) * clock.eased();
  }
  if (target) target->color.a = to;
  if (onComplete) onComplete();
}

}  // namespace game

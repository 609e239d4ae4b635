#pragma once
// Tweens: a value moves from where it is to a target over seconds of game
// time along an easing curve, and may call a function when it arrives.
//
//   bloom::tween::LocalScale(star, {1, 1, 1}, 0.5f);
//   bloom::tween::Opacity(image, 1, 1).OnComplete([] { ... });
//   bloom::tween::AnchoredPosition(panel, {0, 0}, 1).SetEase(bloom::Ease::InOutBack);
//
// A tween lives on an object (normally its target's): the object's Tweener
// component advances its tweens once a frame, from the frame after the one
// that started them. Any number run on one object at once, also on the same
// value (the one started last writes last). They die with their object, and
// a tween whose target component is gone ends without its completion call.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/easing.h"

namespace bloom {

// One running tween. `apply` gets the eased fraction (0 at the start, 1 at the
// end; Back curves go beyond); `alive` tells whether the target still exists.
struct TweenState {
  std::uint64_t id = 0;
  float duration = 0;
  float elapsed = 0;
  std::int64_t startFrame = 0;
  Ease ease = kDefaultEase;
  std::function<void(float)> apply;
  std::function<bool()> alive;
  std::function<void()> onComplete;
};

// Advances the tweens of its object; added by the first tween started there.
class Tweener : public Component {
 public:
  void Update() override;

  std::uint64_t Add(TweenState state);
  TweenState* Find(std::uint64_t id);
  void Kill(std::uint64_t id);
  void KillAll() { tweens_.clear(); }
  int running() const { return static_cast<int>(tweens_.size()); }

 private:
  std::vector<std::unique_ptr<TweenState>> tweens_;
  std::uint64_t nextId_ = 1;
};

// A reference to one tween for setting its curve and completion call, or
// stopping it; reads as finished once the tween ended or its object went.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Handle<Tweener> owner, std::uint64_t id) : owner_(std::move(owner)), id_(id) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& OnComplete(std::function<void()> onComplete);
  bool running() const;
  // Stops it where it is, without the completion call.
  void Kill();

 private:
  TweenState* state() const;
  Handle<Tweener> owner_;
  std::uint64_t id_ = 0;
};

// Anything with an opacity: UI images, text labels, panels.
template <class T>
concept HasOpacity = requires(T& t, float a) {
  { t.opacity() } -> std::convertible_to<float>;
  t.SetOpacity(a);
};

// Layout rectangles.
template <class T>
concept HasAnchoredPosition = requires(T& t, Vec2 p) {
  { t.anchoredPosition() } -> std::convertible_to<Vec2>;
  t.SetAnchoredPosition(p);
};

namespace tween {

// A plain value from `from` to `to` on `owner`; `set` receives each step.
TweenHandle Value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> set);

TweenHandle LocalScale(GameObject& target, Vec3 to, float seconds);
// Scales x and y to `to`, z to 1.
TweenHandle UniformScale(GameObject& target, float to, float seconds);
TweenHandle LocalPosition(GameObject& target, Vec3 to, float seconds);

// Stops every tween on the object, without completion calls.
void KillAll(GameObject& owner);

namespace detail {
TweenHandle Start(GameObject& owner, float seconds, std::function<void(float)> apply,
                  std::function<bool()> alive);
}  // namespace detail

template <HasOpacity T>
TweenHandle Opacity(T& target, float to, float seconds) {
  const float from = target.opacity();
  Handle<T> h(&target);
  return detail::Start(
      target.gameObject(), seconds, [h, from, to](float k) { h->SetOpacity(from + (to - from) * k); },
      [h] { return static_cast<bool>(h); });
}

template <HasAnchoredPosition T>
TweenHandle AnchoredPosition(T& target, Vec2 to, float seconds) {
  const Vec2 from = target.anchoredPosition();
  Handle<T> h(&target);
  return detail::Start(
      target.gameObject(), seconds,
      [h, from, to](float k) { h->SetAnchoredPosition(from + (to - from) * k); },
      [h] { return static_cast<bool>(h); });
}

}  // namespace tween
}  // namespace bloom

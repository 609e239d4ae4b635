/*
 * Runs the tweens of one object and offers the functions that start them. Each starter captures
 * the present value in a closure and passes it to detail::Start, which finds or adds the object's
 * Tweener and returns a handle. Update then feeds eased fractions to the closures frame by frame.
 * Handles keep only an id and look the tween up on each use, so they do nothing once it has ended.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace bloom {
namespace {

// Game time is summed in floats frame by frame: 60 steps of 1/60 s may fall
// a hair short of 1 s, and that must not cost a tween a whole frame.
constexpr float kTimeSlack = 1e-4f;

// With a duration of 1, an elapsed time of 0.99995 already counts as finished.
bool Finished(const TweenState& t) { return t.elapsed + kTimeSlack >= t.duration; }

}  // namespace

std::uint64_t Tweener::Add(TweenState state) {
  // Ids start at 1, so the id 0 of a default handle matches no tween.
  state.id = nextId_++;
  state.startFrame = Time::frameCount();
  tweens_.push_back(std::make_unique<TweenState>(std::move(state)));
  return tweens_.back()->id;
}

TweenState* Tweener::Find(std::uint64_t id) {
  for (auto& t : tweens_)
    if (t && t->id == id) return t.get();
  return nullptr;
}

// Empties the slot rather than erasing it, which keeps the indexes of an Update in progress valid;
// Update erases empty slots after its loop.
void Tweener::Kill(std::uint64_t id) {
  for (auto& t : tweens_)
    if (t && t->id == id) t.reset();
}

void Tweener::Update() {
  const float dt = Time::deltaTime();
  const std::int64_t frame = Time::frameCount();
  std::vector<std::function<void()>> completed;
  // Callbacks below may start tweens here; those wait for the next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenState* t = tweens_[i].get();
    if (!t || t->startFrame == frame) continue;
    if (t->alive && !t->alive()) {
      tweens_[i].reset();
      continue;
    }
    t->elapsed += dt;
    const bool done = Finished(*t);
    // The last step uses exactly 1, so a late frame cannot overrun the end, and a zero duration is
    // never divided by.
    t->apply(done ? EaseValue(t->ease, 1) : EaseValue(t->ease, t->elapsed / t->duration));
    if (done) {
      // Moved out first, because the reset below destroys the state that holds it.
      if (t->onComplete) completed.push_back(std::move(t->onComplete));
      tweens_[i].reset();
    }
  }
  std::erase_if(tweens_, [](const std::unique_ptr<TweenState>& t) { return !t; });
  // After the bookkeeping, so a completion call may start or kill tweens of this object.
  Handle<Tweener> self(this);
  for (auto& call : completed) {
    call();
    // A completion call may destroy this component; the calls still waiting are then dropped.
    if (!self) return;
  }
}

TweenState* TweenHandle::state() const {
  Tweener* owner = owner_.get();
  return owner ? owner->Find(id_) : nullptr;
}

// A change midway keeps the elapsed time, so the value may jump to the new curve at the next step.
TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenState* s = state()) s->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> onComplete) {
  if (TweenState* s = state()) s->onComplete = std::move(onComplete);
  return *this;
}

bool TweenHandle::running() const { return state() != nullptr; }

void TweenHandle::Kill() {
  if (Tweener* owner = owner_.get()) owner->Kill(id_);
}

namespace tween {
namespace detail {

TweenHandle Start(GameObject& owner, float seconds, std::function<void(float)> apply,
                  std::function<bool()> alive) {
  Tweener* tweener = owner.GetComponent<Tweener>();
  if (!tweener) tweener = owner.AddComponent<Tweener>();
  TweenState state;
  // Negative times become 0: such a tween goes straight to its end at its first step, still a
  // frame after the start, which leaves time to attach a completion call.
  state.duration = std::max(seconds, 0.0f);
  state.apply = std::move(apply);
  state.alive = std::move(alive);
  return TweenHandle(Handle<Tweener>(tweener), tweener->Add(std::move(state)));
}

}  // namespace detail

TweenHandle Value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> set) {
  return detail::Start(
      owner, seconds, [from, to, set = std::move(set)](float k) { set(from + (to - from) * k); }, nullptr);
}

TweenHandle LocalScale(GameObject& target, Vec3 to, float seconds) {
  // Read now, not at the first step, so later changes to the scale do not move the starting point.
  const Vec3 from = target.transform().localScale();
  Handle<GameObject> h(&target);
  // No alive check is passed: the target itself carries the Tweener.
  return detail::Start(
      target, seconds, [h, from, to](float k) { h->transform().SetLocalScale(from + (to - from) * k); },
      nullptr);
}

TweenHandle UniformScale(GameObject& target, float to, float seconds) {
  return LocalScale(target, {to, to, 1}, seconds);
}

TweenHandle LocalPosition(GameObject& target, Vec3 to, float seconds) {
  const Vec3 from = target.transform().localPosition();
  Handle<GameObject> h(&target);
  return detail::Start(
      target, seconds, [h, from, to](float k) { h->transform().SetLocalPosition(from + (to - from) * k); },
      nullptr);
}

void KillAll(GameObject& owner) {
  if (Tweener* t = owner.GetComponent<Tweener>()) t->KillAll();
}

}  // namespace tween
}  // namespace bloom

#pragma once
// Internal: turns Box2D's per-fixture begin and end events into contact
// starts of collider pairs. A collider made of several fixtures starts
// touching another collider once. A pair that stops touching only because a
// collider was rebuilt or a body changed type is suspended, not ended: if it
// touches again at the next step in which it can, it carries on silently.

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace bloom {

class Collider2D;

struct ContactStart {
  Handle<Collider2D> a, b;
  Vec2 point;
  bool isTrigger = false;
};

// Why Box2D ends contacts: the colliders moved apart or were removed (the
// pair ends), or a collider is being rebuilt (the pair is suspended).
enum class ContactEndCause { Separation, Rebuild };

class ContactTracker : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  ContactEndCause endCause() const { return cause_; }
  void SetEndCause(ContactEndCause cause) { cause_ = cause; }
  // The starts collected since the last call, in the order they happened.
  std::vector<ContactStart> TakeStarts();
  // After a step: suspended pairs that could have touched again and did not have ended.
  void ExpireSuspended();

 private:
  struct Suspended {
    Handle<Collider2D> a, b;
    int steps = 0;  // steps in which the pair could have touched again
  };
  std::unordered_map<std::uint64_t, int> touching_;  // touching fixture pairs per collider pair
  std::unordered_map<std::uint64_t, Suspended> suspended_;
  std::vector<ContactStart> starts_;
  ContactEndCause cause_ = ContactEndCause::Separation;
};

// Sets why contacts end for the length of a scope.
class ScopedEndCause {
 public:
  ScopedEndCause(ContactTracker& tracker, ContactEndCause cause)
      : tracker_(tracker), previous_(tracker.endCause()) {
    tracker_.SetEndCause(cause);
  }
  ~ScopedEndCause() { tracker_.SetEndCause(previous_); }
  ScopedEndCause(const ScopedEndCause&) = delete;
  ScopedEndCause& operator=(const ScopedEndCause&) = delete;

 private:
  ContactTracker& tracker_;
  ContactEndCause previous_;
};

}  // namespace bloom

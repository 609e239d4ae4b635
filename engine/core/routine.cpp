/*
 * Destroys the coroutine frame that a Routine still owns, and records in the promise when a
 * suspended one may continue, which Scene::RunRoutines then tests.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace bloom {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown to learn its type; the coroutine then ends at its final suspend point.
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    log::Error("routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().resumeAtTime = Time::time() + seconds;
  h.promise().resumeAfterFrame = Time::frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  // Time 0 has already passed, so the frame number alone decides.
  h.promise().resumeAtTime = 0;
  h.promise().resumeAfterFrame = Time::frameCount();
}

}  // namespace bloom

#pragma once
// Routines: C++20 coroutines that a component runs across frames.
//   Routine Countdown() { co_await WaitSeconds(2); ... co_await NextFrame(); }
// A wait of 0 seconds resumes on the next frame.

#include <coroutine>
#include <cstdint>
#include <memory>

namespace bloom {

class Routine {
 public:
  struct promise_type {
    double resumeAtTime = 0;            // game time to resume at (seconds waits)
    std::int64_t resumeAfterFrame = 0;  // resume only in a later frame than this
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Names one started routine; empty once it has finished or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<bool> running) : running_(std::move(running)) {}
  bool running() const { return running_ && *running_; }
  explicit operator bool() const { return running(); }
  const std::shared_ptr<bool>& token() const { return running_; }

 private:
  std::shared_ptr<bool> running_;
};

}  // namespace bloom

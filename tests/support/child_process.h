#pragma once
// Runs a piece of a test in a forked child: for kills, resource limits and
// code that might hang. The child ends with _exit, so nothing of the parent's
// state (open stores, GoogleTest's results) is flushed twice.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace bloom::testing {

// body's result is the child's exit code. Returns it, or -1 when the child
// died by a signal or was still running after `seconds` (it is killed then).
inline int RunInChild(const std::function<int()>& body, int seconds = 20) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(body());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bloom::testing

/*
 * Gives the current time, taken from the system clock unless a replacement function is set.
 */
#include "game/services/wall_clock.h"

namespace game {
namespace {

std::function<std::chrono::system_clock::time_point()>& TestClock() {
  static std::function<std::chrono::system_clock::time_point()> clock;
  return clock;
}

}  // namespace

std::chrono::system_clock::time_point WallClock::Now() {
  // An empty std::function tests as false, which selects the system clock below.
  if (const auto& clock = TestClock()) return clock();
  return std::chrono::system_clock::now();
}

void WallClock::SetForTests(std::function<std::chrono::system_clock::time_point()> clock) {
  TestClock() = std::move(clock);
}

}  // namespace game

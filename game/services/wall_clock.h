#pragma once
// The calendar clock of the services (player ids, outbox time stamps). Tests
// set it to a moment of their choice.

#include <chrono>
#include <functional>

namespace game {

class WallClock {
 public:
  static std::chrono::system_clock::time_point Now();
  // Replaces the system clock; an empty function restores it.
  static void SetForTests(std::function<std::chrono::system_clock::time_point()> clock);
};

}  // namespace game

// The stopwatch runs on real time, not on game time.

#include "game/terrain/geometry/timer_helper.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"

namespace game {
namespace {

class TimerHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock reads now_ on each call, so a test moves real time by adding to the field.
    bloom::Time::SetRealClockForTests([this] { return now_; });
    bloom::Time::SetTimeScale(0);
  }
  void TearDown() override {
    // The installed function holds this fixture's address, so it must go before the fixture is
    // destroyed.
    bloom::Time::SetRealClockForTests({});
    bloom::Time::SetTimeScale(1);
  }
  // 37.5 rather than 0, so a timer that forgets its start time fails.
  double now_ = 37.5;
};

TEST_F(TimerHelperTest, CountsRealSecondsWhileTheGameIsStopped) {
  TimerHelper timer = TimerHelper::Create();
  EXPECT_FLOAT_EQ(timer.GetMillisecs(), 0);

  now_ += 2.25;
  EXPECT_FLOAT_EQ(timer.Get(), 2.25f);
  EXPECT_FLOAT_EQ(timer.GetMillisecs(), 2250);

  timer.Reset();
  EXPECT_FLOAT_EQ(timer.GetMillisecs(), 0);
  now_ += 0.5;
  EXPECT_FLOAT_EQ(timer.GetMillisecs(), 500);
}

}  // namespace
}  // namespace game

// Finger input as the frame sees it: a finger that goes down and up between
// two polls must still be seen for one frame.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace bloom {
namespace {

using Kind = PointerEvent::Kind;

std::vector<int> FingerIds(const InputState& s) {
  std::vector<int> ids;
  for (const Touch& t : s.touches()) ids.push_back(t.fingerId);
  return ids;
}

TEST(InputState, AFingerDownAndUpInOneFrameIsListedForThatFrameOnly) {
  InputState s;
  s.BeginFrame();
  s.Apply({Kind::TouchDown, {10, 20}, 4});
  s.Apply({Kind::TouchMove, {11, 20}, 4});
  s.Apply({Kind::TouchUp, {11, 20}, 4});
  ASSERT_EQ(FingerIds(s), std::vector<int>{4});
  EXPECT_EQ(s.touches()[0].position, Vec2(11, 20));
  s.BeginFrame();
  EXPECT_TRUE(s.touches().empty());
}

TEST(InputState, AFingerThatTapsAndLandsAgainInOneFrameStaysDown) {
  InputState s;
  s.BeginFrame();
  s.Apply({Kind::TouchDown, {1, 1}, 2});
  s.Apply({Kind::TouchUp, {1, 1}, 2});
  s.Apply({Kind::TouchDown, {3, 3}, 2});
  s.BeginFrame();
  ASSERT_EQ(FingerIds(s), std::vector<int>{2});
  EXPECT_EQ(s.touches()[0].position, Vec2(3, 3));
}

TEST(InputState, AFingerHeldFromAnEarlierFrameGoesAtItsRelease) {
  InputState s;
  s.BeginFrame();
  s.Apply({Kind::TouchDown, {1, 1}, 5});
  s.Apply({Kind::TouchDown, {2, 2}, 6});
  s.BeginFrame();
  s.Apply({Kind::TouchUp, {1, 1}, 5});
  EXPECT_EQ(FingerIds(s), std::vector<int>{6});
}

}  // namespace
}  // namespace bloom

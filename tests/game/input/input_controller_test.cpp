// Pointer signals from mouse and finger input: what a press, a drag, a
// release and extra fingers publish, in world units, frame by frame.

#include "game/input/input_controller.h"

#include <gtest/gtest.h>

#include "tests/game/input/input_test_support.h"

namespace inputtest {
namespace {

using Kind = bloom::PointerEvent::Kind;

// One scripted event: a mouse event (finger < 0) or a finger's.
struct Event {
  Kind kind;
  bloom::Vec2 world;
  // Play tells mouse from finger by the sign alone, so a touch event must name its finger or it is
  // queued as a mouse event.
  int finger = -1;
};

struct PointerCase {
  const char* name;
  // An empty inner list is a frame without input. It still advances the frame number, which is how
  // the cases show that a held pointer stays silent.
  std::vector<std::vector<Event>> frames;  // the events of frames 1, 2, ...
  std::vector<std::string> expected;       // "frame:signal x y"
};

// The test subscribes before the first frame runs, so the signals of frame 1 are already recorded.
class InputControllerTest : public InputSceneTest {
 protected:
  InputControllerTest() {
    controller = CreateObject("Input")->AddComponent<game::InputController>();
    ListenToPointer();
  }

  // All events of one inner list are queued before the frame runs, so the controller meets them
  // together. Frame numbers carry on over repeated calls within a test.
  void Play(const std::vector<std::vector<Event>>& frames) {
    for (const std::vector<Event>& events : frames) {
      for (const Event& e : events) {
        if (e.finger < 0)
          Mouse(e.kind, e.world);
        else
          Finger(e.kind, e.finger, e.world);
      }
      Frames();
    }
  }

  game::InputController* controller = nullptr;
};

// Some results are easy to misread. A mouse release reports the last published position: in the
// drag case the pointer reaches (3, 3) and goes up in the same frame, yet the up says (0.5, -1). A
// mouse press and release in one frame publish both signals in that frame, while a finger tap
// within one frame gives its up a frame later. After the driving finger lifts, one that is still
// down stays ignored, and only a new touch on a free screen starts a press.
const PointerCase kPointerCases[] = {
    {"MouseTapIsADownAndAnUpAtTheTapPosition",
     {{{Kind::MouseDown, {1, 2}}}, {}, {{Kind::MouseUp, {1, 2}}}},
     {"1:down 1.00 2.00", "3:up 1.00 2.00"}},
    {"MousePressAndReleaseInOneFrameGiveBoth",
     {{{Kind::MouseDown, {-1, 0.5f}}, {Kind::MouseUp, {-1, 0.5f}}}},
     {"1:down -1.00 0.50", "1:up -1.00 0.50"}},
    {"MouseDragPublishesEveryChangeAndReleasesAtTheLastMove",
     {{{Kind::MouseDown, {0, 0}}},
      {{Kind::MouseMove, {0.01f, 0}}},
      {},
      {{Kind::MouseMove, {0.5f, -1}}},
      {{Kind::MouseMove, {3, 3}}, {Kind::MouseUp, {3, 3}}}},
     {"1:down 0.00 0.00", "2:move 0.01 0.00", "4:move 0.50 -1.00", "5:up 0.50 -1.00"}},
    {"MouseMovesWithoutAPressPublishNothing", {{{Kind::MouseMove, {1, 1}}}, {{Kind::MouseMove, {2, 1}}}}, {}},
    {"FingerHeldStillPublishesNothingBetweenDownAndUp",
     {{{Kind::TouchDown, {1, 1}, 4}}, {}, {}, {{Kind::TouchUp, {1, 1}, 4}}},
     {"1:down 1.00 1.00", "4:up 1.00 1.00"}},
    {"FingerTapWithinOneFrameIsADownThenAnUpAtTheTapPosition",
     {{{Kind::TouchDown, {1, 2}, 3}, {Kind::TouchUp, {1, 2}, 3}}, {}},
     {"1:down 1.00 2.00", "2:up 1.00 2.00"}},
    {"FingerDragReleasesAtItsLastPosition",
     {{{Kind::TouchDown, {0, 0}, 0}}, {{Kind::TouchMove, {0, 1}, 0}}, {{Kind::TouchUp, {0, 1}, 0}}},
     {"1:down 0.00 0.00", "2:move 0.00 1.00", "3:up 0.00 1.00"}},
    {"FirstFingerDrivesAndTheSecondIsIgnoredUntilTheScreenIsFree",
     {{{Kind::TouchDown, {0, 0}, 7}},
      {{Kind::TouchDown, {2, 2}, 9}},
      {{Kind::TouchMove, {0.5f, 0}, 7}},
      {{Kind::TouchMove, {2.5f, 2}, 9}},
      {{Kind::TouchUp, {0.5f, 0}, 7}},
      {{Kind::TouchMove, {3, 2}, 9}},
      {{Kind::TouchUp, {3, 2}, 9}},
      {{Kind::TouchDown, {-1, -1}, 9}}},
     {"1:down 0.00 0.00", "3:move 0.50 0.00", "5:up 0.50 0.00", "8:down -1.00 -1.00"}},
    {"TwoFingersLandingTogetherFollowTheFirstInTheList",
     {{{Kind::TouchDown, {1, 0}, 3}, {Kind::TouchDown, {-1, 0}, 1}},
      {{Kind::TouchMove, {-2, 0}, 1}},
      {{Kind::TouchUp, {-2, 0}, 1}, {Kind::TouchUp, {1, 0}, 3}}},
     {"1:down 1.00 0.00", "3:up 1.00 0.00"}},
    {"MouseButtonIsIgnoredWhileAFingerTouches",
     {{{Kind::TouchDown, {0, 0}, 0}, {Kind::MouseDown, {2, 2}}},
      {{Kind::MouseUp, {2, 2}}},
      {{Kind::TouchUp, {0, 0}, 0}}},
     {"1:down 0.00 0.00", "3:up 0.00 0.00"}},
};

class PointerCases : public InputControllerTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerCases, PublishAsExpected) {
  Play(GetParam().frames);
  // The whole list is compared, so a surplus, missing or reordered signal fails as much as a wrong
  // position.
  EXPECT_EQ(heard, GetParam().expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(InputController, PointerCases, ::testing::ValuesIn(kPointerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerTest, PolledFlagsReportEachEdgeOnce) {
  Play({{{Kind::MouseDown, {1, 1}}}});
  EXPECT_TRUE(controller->isTouch);
  EXPECT_TRUE(controller->isDown());
  // Reading the flag uses it up, so a second reader in the same frame would miss the edge.
  // isTouch, in contrast, stays true for as long as the press lasts.
  EXPECT_FALSE(controller->isDown());
  EXPECT_FALSE(controller->isUp());
  Play({{{Kind::MouseMove, {2, 1}}}, {{Kind::MouseUp, {2, 1}}}});
  EXPECT_FALSE(controller->isTouch);
  EXPECT_TRUE(controller->isUp());
  EXPECT_FALSE(controller->isUp());
  // The position has been through pixels and back, so it is compared as text rounded to two
  // decimals and not bit by bit.
  EXPECT_EQ(Describe(game::InputUpSignal{controller->curPosition()}), "up 2.00 1.00");
}

TEST_F(InputControllerTest, LockEndsPublishingAtOnceAndForGood) {
  Play({{{Kind::MouseDown, {0, 0}}}, {{Kind::MouseMove, {1, 0}}}});
  // Fired between two frames: the flag must be set when Fire returns, without waiting for the next
  // frame.
  bus().Fire<game::SignalLockInput>();
  EXPECT_TRUE(controller->lockInput);
  // The press in progress never gets its release; later mouse and finger presses are not heard.
  Play({{{Kind::MouseMove, {2, 0}}},
        {{Kind::MouseUp, {2, 0}}},
        {{Kind::MouseDown, {1, 1}}, {Kind::MouseUp, {1, 1}}},
        {{Kind::TouchDown, {0, 0}, 0}},
        {{Kind::TouchMove, {0, 1}, 0}},
        {{Kind::TouchUp, {0, 1}, 0}}});
  // Frames 3 to 8 add nothing, not even the release of the press that was under way when the lock
  // came.
  EXPECT_EQ(heard, (std::vector<std::string>{"1:down 0.00 0.00", "2:move 1.00 0.00"}));
}

TEST_F(InputControllerTest, WithoutAMainCameraScreenPositionsPassThrough) {
  // Resets the engine's scene directly, because the fixture's ResetScene would put a main camera
  // back. The conversion is a static call, so it does not need the controller of the scene just
  // dropped.
  engine.ResetActiveScene("NoCamera");
  EXPECT_EQ(game::InputController::ToScreenPosition({12, 34}), bloom::Vec2(12, 34));
}

}  // namespace
}  // namespace inputtest

// Strokes and cuts: the pointer path cut into segments by the per-axis step,
// and each segment handed to the terrain as a capsule of the cutter.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/input/cut_controller.h"
#include "game/input/input_controller.h"
#include "game/input/touch_controller.h"
#include "tests/game/input/input_test_support.h"

namespace inputtest {
namespace {

using bloom::Vec2;
using Kind = bloom::PointerEvent::Kind;

// With 30 points a half circle no point lies straight ahead: the foremost
// two sit 3.1 degrees off the segment's axis, 0.0015 short of the radius.
constexpr double kAlongAxis = 2e-3;

// Keeps the polygons it would hand to the terrain.
class RecordingCutController : public game::CutController {
 public:
  std::vector<game::Polygon2D> handed;

 protected:
  // Replaces the hand-over to the terrain, so the cut tests need no ground and can inspect each
  // polygon as it was built.
  void HandOver(game::Polygon2D polygon) override { handed.push_back(std::move(polygon)); }
};

// Feeds the touch controller pointer signals directly. Positions skip the conversion through
// pixels, and moves can follow each other without frames in between.
class StrokeTest : public InputSceneTest {
 protected:
  StrokeTest() {
    touch = CreateObject("Touch")->AddComponent<game::TouchController>();
    ListenToSegments();
    Frames();  // subscriptions happen before the first frame
  }
  // Records without a frame prefix and only the segments, unlike ListenToPointer, so expectations
  // list nothing but cuts.
  void ListenToSegments() {
    bus().Subscribe<game::SignalTouch>(listener,
                                       [this](const game::SignalTouch& s) { heard.push_back(Describe(s)); });
  }
  void Down(Vec2 p) { bus().Fire(game::InputDownSignal{p}); }
  void Move(Vec2 p) { bus().Fire(game::InputMoveSignal{p}); }
  void Up(Vec2 p) { bus().Fire(game::InputUpSignal{p}); }

  game::TouchController* touch = nullptr;
};

struct StepCase {
  const char* name;
  Vec2 move;  // from the press point
  bool cuts;
};

class StepCases : public StrokeTest, public ::testing::WithParamInterface<StepCase> {};

// A press alone already gives a segment of zero length at its point. A move that cuts ends its
// segment at the pointer itself, not at the step's distance, and only then does lastPosition
// advance.
TEST_P(StepCases, CutOnlyWhenOneAxisExceedsTheStep) {
  const Vec2 start(1, -2);
  Down(start);
  Move(start + GetParam().move);
  std::vector<std::string> expected{Describe(game::SignalTouch{start, start})};
  if (GetParam().cuts) expected.push_back(Describe(game::SignalTouch{start, start + GetParam().move}));
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(touch->lastPosition(), GetParam().cuts ? start + GetParam().move : start);
}

// The step is 0.3 and must be exceeded, not just reached. The first case is about 0.35 long, yet
// neither axis passes 0.3, so a check on the distance would wrongly cut there.
const StepCase kSteps[] = {
    {"DiagonalLongerThanTheStepButNeitherAxis", {0.25f, 0.25f}, false},
    {"JustPastTheStepAlongX", {0.31f, 0}, true},
    {"ExactlyTheStepAlongX", {0.3f, 0}, false},
    {"ExactlyTheStepOnBothAxes", {-0.3f, 0.3f}, false},
    {"PastTheStepDownwards", {0, -0.31f}, true},
    {"PastTheStepBackwardsWithSomeY", {-0.4f, 0.1f}, true},
};
INSTANTIATE_TEST_SUITE_P(TouchController, StepCases, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrokeTest, SmallMovesAddUpAndTheRestAtTheReleaseStaysUncut) {
  Down({0, 0});
  // Distance is measured from the last cut, not from the last move: 0.25 is too short, 0.5 cuts,
  // 0.75 is 0.25 further on, 1.0 cuts, and 1.2 leaves 0.2 that the release does not cut.
  for (float x : {0.25f, 0.5f, 0.75f, 1.0f, 1.2f}) Move({x, 0});
  Up({1.2f, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"touch 0.00 0.00 > 0.00 0.00", "touch 0.00 0.00 > 0.50 0.00",
                                             "touch 0.50 0.00 > 1.00 0.00"}));
  // The next press starts anew where it goes down.
  heard.clear();
  // Had the old stroke's end survived, the first segment here would start near x = 1 and cut right
  // across to this point.
  Down({5, 5});
  Move({5.2f, 5});
  Move({5.4f, 5});
  EXPECT_EQ(heard, (std::vector<std::string>{"touch 5.00 5.00 > 5.00 5.00", "touch 5.00 5.00 > 5.40 5.00"}));
}

TEST_F(StrokeTest, ShiftStepIsASceneSetting) {
  // Changed after the controller has been through a frame, so the step has to be read during the
  // stroke and not just once at the start.
  touch->shiftStep = 1;
  Down({0, 0});
  Move({0.9f, 0});
  Move({1.1f, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"touch 0.00 0.00 > 0.00 0.00", "touch 0.00 0.00 > 1.10 0.00"}));
}

class CutTest : public InputSceneTest {
 protected:
  CutTest() {
    cutter = CreateObject("Cut")->AddComponent<RecordingCutController>();
    Frames();
  }
  RecordingCutController* cutter = nullptr;
};

// The capsule is two half circles of 30 points each, with radius 1 around the segment's ends.
TEST_F(CutTest, SegmentHandsOverASixtyPointCapsule) {
  bus().Fire(game::SignalTouch{{0, 0}, {1, 0}});
  ASSERT_EQ(cutter->handed.size(), 1u);
  const game::Polygon2D& capsule = cutter->handed[0];
  EXPECT_EQ(capsule.points().size(), 60u);
  EXPECT_TRUE(capsule.holes().empty());
  const bloom::Rect bounds = capsule.GetBounds();
  // Along the segment the outline falls slightly short of the radius, hence the looser tolerance.
  // Across it the half circles begin and end exactly at y = -1 and 1, so the y bounds can be
  // tight.
  EXPECT_NEAR(bounds.x, -1, kAlongAxis);
  EXPECT_NEAR(bounds.xMax(), 2, kAlongAxis);
  EXPECT_NEAR(bounds.y, -1, 1e-5);
  EXPECT_NEAR(bounds.yMax(), 1, 1e-5);
  // The band is 1 long and 2 wide, and the ideal total is about 5.142. Chords instead of arcs take
  // away roughly 0.006, which the tolerance has to allow for.
  EXPECT_NEAR(capsule.GetArea(), 2 * 1 + std::acos(-1.0), 0.01);  // the band plus two half circles
}

TEST_F(CutTest, EachPolygonKeepsItsOwnPointsWhenTheCutterMovesOn) {
  bus().Fire(game::SignalTouch{{0, 0}, {1, 0}});
  bus().Fire(game::SignalTouch{{1, 0}, {1, 3}});
  ASSERT_EQ(cutter->handed.size(), 2u);
  // The second capsule reaches up to 3 + 1 = 4, so if the polygons shared their points this first
  // one would no longer end at 1.
  EXPECT_NEAR(cutter->handed[0].GetBounds().yMax(), 1, 1e-5);
  EXPECT_NEAR(cutter->handed[1].GetBounds().yMax(), 4, kAlongAxis);
  EXPECT_NE(cutter->handed[0].pointsList, cutter->handed[1].pointsList);
}

TEST_F(CutTest, BadCutterSettingsAreLoggedAndReplacedByTheDefaults) {
  bloom::LogCapture log;
  cutter->edgeCount = 1;
  cutter->polygonSize = -2;
  // A segment of zero length still gives both half circles, so the defaults show as 60 points and
  // a radius of 1.
  bus().Fire(game::SignalTouch{{0, 0}, {0, 0}});
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "edgeCount"), 1);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error, "polygonSize"), 1);
  ASSERT_EQ(cutter->handed.size(), 1u);
  EXPECT_EQ(cutter->handed[0].points().size(), 60u);
  EXPECT_NEAR(cutter->handed[0].GetBounds().yMax(), 1, 1e-5);
}

TEST_F(CutTest, AnEdgeCountAboveTheLimitIsLoweredWithAWarning) {
  bloom::LogCapture log;
  // Taken as it stands, this would ask for 200 million points per segment, so the limit has to
  // apply before the capsule is built.
  cutter->edgeCount = 100000000;
  bus().Fire(game::SignalTouch{{0, 0}, {0, 0}});
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning, "edgeCount 100000000"), 1);
  // The lowered value is written back to the setting itself, not just used for this one cut.
  EXPECT_EQ(cutter->edgeCount, game::CutController::kMaxEdgeCount);
  ASSERT_EQ(cutter->handed.size(), 1u);
  EXPECT_EQ(cutter->handed[0].points().size(), 2u * game::CutController::kMaxEdgeCount);
}

TEST_F(CutTest, CutterFollowsChangedSettings) {
  cutter->edgeCount = 8;
  cutter->polygonSize = 0.5f;
  bus().Fire(game::SignalTouch{{2, 2}, {2, 2}});
  ASSERT_EQ(cutter->handed.size(), 1u);
  EXPECT_EQ(cutter->handed[0].points().size(), 16u);
  // Only the y bound is checked this tightly. A segment of zero length is laid out along x, and
  // with 8 points a half circle the outline falls about 0.013 short in that direction.
  EXPECT_NEAR(cutter->handed[0].GetBounds().yMax(), 2.5, 1e-5);
}

// The whole road from the pointer to the cut, with the scene's controllers.
class PointerToCutTest : public InputSceneTest {
 protected:
  // The three controllers know nothing of each other here and meet through the bus alone. No frame
  // is run yet, so the first one comes with the test's first event.
  PointerToCutTest() {
    CreateObject("Input")->AddComponent<game::InputController>();
    CreateObject("Touch")->AddComponent<game::TouchController>();
    cutter = CreateObject("Cut")->AddComponent<RecordingCutController>();
  }
  RecordingCutController* cutter = nullptr;
};

TEST_F(PointerToCutTest, TapCutsOneCircleAtTheTapAndNothingOnRelease) {
  Mouse(Kind::MouseDown, {1.5f, -0.5f});
  Frames();
  Mouse(Kind::MouseUp, {1.5f, -0.5f});
  // One frame more than the release needs, so that a late cut would still be counted.
  Frames(2);
  ASSERT_EQ(cutter->handed.size(), 1u);
  const bloom::Rect bounds = cutter->handed[0].GetBounds();
  EXPECT_NEAR(bounds.x, 0.5, kAlongAxis);
  EXPECT_NEAR(bounds.xMax(), 2.5, kAlongAxis);
  // Looser than in the tests that fire signals directly, since this position went from world to
  // pixels and back.
  EXPECT_NEAR(bounds.y, -1.5, 1e-4);
  EXPECT_NEAR(bounds.yMax(), 0.5, 1e-4);
}

TEST_F(PointerToCutTest, FingerDragCutsASegmentPerStep) {
  Finger(Kind::TouchDown, 0, {0, 0});
  Frames();
  // One move per frame, each 0.2 on. A single one stays below the step, so every second move cuts:
  // at 0.4 and at 0.8.
  for (float x : {0.2f, 0.4f, 0.6f, 0.8f}) {
    Finger(Kind::TouchMove, 0, {x, 0});
    Frames();
  }
  Finger(Kind::TouchUp, 0, {0.8f, 0});
  Frames();
  // The press, then 0 -> 0.4 and 0.4 -> 0.8.
  ASSERT_EQ(cutter->handed.size(), 3u);
  // Each bound is a segment end plus or minus the radius of 1: 0.4 + 1 here, then 0.4 - 1 and 0.8
  // + 1 for the last segment, which starts where this one ended.
  EXPECT_NEAR(cutter->handed[1].GetBounds().xMax(), 1.4, kAlongAxis);
  EXPECT_NEAR(cutter->handed[2].GetBounds().x, -0.6, kAlongAxis);
  EXPECT_NEAR(cutter->handed[2].GetBounds().xMax(), 1.8, kAlongAxis);
}

}  // namespace
}  // namespace inputtest

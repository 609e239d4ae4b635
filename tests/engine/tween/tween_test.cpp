// Tweens over game time: curves, timing to the frame, completion calls,
// several tweens on one object, and the end of tweens with their targets.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace bloom {
namespace {

// At this step 60 frames make one second, which the frame counts below build on.
constexpr float kFrame = 1.0f / 60.0f;

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Relies on the Ease values running from 0 without gaps and on OutBounce being the last; a curve
  // added after it would not be covered until this bound moves.
  for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-6);
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-6);
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), -3), 0, 1e-6);  // clamped
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 4), 1, 1e-6);
  }
}

TEST(EasingTest, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The expected values follow from the usual formulas: OutCubic at 0.5 is 1 - 0.5^3 = 0.875,
  // InExpo is 2^(10 * 0.5 - 10) = 2^-5 = 0.03125, and OutBounce first touches 1 at t = 1 / 2.75.
  // OutBack passes 1 before it settles.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutCubic, 0.5f, 0.5f},    {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InOutBack, 0.5f, 0.5f},     {Ease::OutBounce, 1 / 2.75f, 1},
      {Ease::InExpo, 0.5f, 0.03125f},   {Ease::OutBack, 0.5f, 1.0876975f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4) << static_cast<int>(c.ease) << " at " << c.t;
  // easeInOutBack overshoots at both ends by about 10 %.
  float low = 1, high = 0;
  // Samples the curve in steps of 0.01; the tolerance of 0.01 below leaves room for an extreme
  // that falls between two samples.
  for (int i = 0; i <= 100; ++i) {
    low = std::min(low, EaseValue(Ease::InOutBack, i / 100.0f));
    high = std::max(high, EaseValue(Ease::InOutBack, i / 100.0f));
  }
  EXPECT_NEAR(low, -0.1f, 0.01f);
  EXPECT_NEAR(high, 1.1f, 0.01f);
}

class TweenTest : public ::testing::Test {
 protected:
  GameObject* Make(const char* name) { return engine.activeScene().CreateObject(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  // A new engine for each test, so no objects or tweens carry over.
  Engine engine;
};

TEST_F(TweenTest, ArrivesOnTheFrameItsTimeIsUpAndCallsBackOnce) {
  GameObject* o = Make("o");
  // Starting from 0 makes x simply 2 times the elapsed share. z starts at 1 and is still 1 at the
  // end, as UniformScale leaves it alone.
  o->transform().SetLocalScale({0, 0, 1});
  std::vector<double> completions;
  tween::UniformScale(*o, 2, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
    completions.push_back(Time::time());
  });
  Frames(1);  // the frame that started it does not move it... this one does
  EXPECT_NEAR(o->transform().localScale().x, 2 * kFrame, 1e-4);
  // 59 frames have now run, so x is about 1.967; the 60th must land exactly on 2 and make the
  // call.
  Frames(58);
  EXPECT_LT(o->transform().localScale().x, 2);
  EXPECT_TRUE(completions.empty());
  Frames(1);
  EXPECT_EQ(o->transform().localScale(), (Vec3{2, 2, 1}));
  ASSERT_EQ(completions.size(), 1u);
  Frames(30);
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(TweenTest, SeveralTweensRunOnOneObjectAtOnceAndAPlainValueFollowsItsCurve) {
  GameObject* o = Make("o");
  float value = 10;
  tween::LocalPosition(*o, {6, 0, 0}, 0.5f);
  tween::LocalScale(*o, {3, 3, 3}, 1.0f);
  // At half the time InQuad gives 0.5^2 = 0.25, so the value is 10 + 10 * 0.25 = 12.5.
  tween::Value(*o, 10, 20, 1.0f, [&](float v) { value = v; }).SetEase(Ease::InQuad);
  Frames(30);
  // The half-second move is over after 30 frames, while the scale still has 30 to go.
  EXPECT_EQ(o->transform().localPosition(), (Vec3{6, 0, 0}));
  EXPECT_GT(o->transform().localScale().x, 1);
  EXPECT_NEAR(value, 12.5f, 0.05f);  // a quarter of the way at half the time
  Frames(30);
  EXPECT_EQ(o->transform().localScale(), (Vec3{3, 3, 3}));
  EXPECT_FLOAT_EQ(value, 20);
}

TEST_F(TweenTest, ACompletionCallMayChainTheNextTweenOnTheSameObject) {
  GameObject* o = Make("o");
  int done = 0;
  // Starts a tween from inside a completion call, while the engine is still in the frame that
  // ended the first one.
  tween::UniformScale(*o, 2, 0.25f).OnComplete([&] {
    ++done;
    tween::UniformScale(*o, 0.5f, 0.25f).OnComplete([&] { ++done; });
  });
  Frames(15);
  EXPECT_EQ(done, 1);
  // Each tween takes 0.25 s, or 15 frames, so the second has to finish on frame 30 with no frame
  // lost in the hand-over.
  Frames(15);
  EXPECT_EQ(done, 2);
  EXPECT_FLOAT_EQ(o->transform().localScale().x, 0.5f);
}

TEST_F(TweenTest, TweensDieWithTheirObjectAndAKilledTweenStopsWhereItIs) {
  GameObject* doomed = Make("doomed");
  GameObject* kept = Make("kept");
  bool called = false;
  tween::UniformScale(*doomed, 2, 1).OnComplete([&] { called = true; });
  // Both tweens share one flag, so a completion call from either fails the test.
  TweenHandle h = tween::UniformScale(*kept, 2, 1).OnComplete([&] { called = true; });
  Frames(10);
  engine.Destroy(doomed);
  // Read before the kill, ten frames in; the scale must neither jump to its end nor return to its
  // start.
  const float where = kept->transform().localScale().x;
  h.Kill();
  EXPECT_FALSE(h.running());
  // Brings the total to 90 frames, well past the 60 that either tween would have needed.
  Frames(80);
  EXPECT_FALSE(called);
  EXPECT_FLOAT_EQ(kept->transform().localScale().x, where);
}

// A target with an opacity, as UI graphics have.
class Faded : public Component {
 public:
  // The opacity tween works on the component through this pair; alpha starts at 0, so the tween to
  // 1 covers the whole range.
  float opacity() const { return alpha; }
  void SetOpacity(float a) { alpha = a; }
  float alpha = 0;
};

TEST_F(TweenTest, AnOpacityTweenEndsWithoutItsCallWhenItsTargetComponentIsRemoved) {
  GameObject* o = Make("o");
  Faded* f = o->AddComponent<Faded>();
  bool called = false;
  tween::Opacity(*f, 1, 1).OnComplete([&] { called = true; });
  Frames(30);
  EXPECT_GT(f->alpha, 0.5f);  // the default curve is ahead of the straight line
  // Only the component goes, not its object, so the tween has to be tied to the component itself.
  // f must not be used after this.
  engine.DestroyImmediate(f);
  // The tween would have ended 30 frames into these 60, so a call made in spite of the removal
  // would show.
  Frames(60);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace bloom

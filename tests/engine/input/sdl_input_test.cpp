// The SDL adapter on SDL's own event queue: window positions reach the game
// as screen positions from the lower-left corner, and a quick tap is kept.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input_module.h"

namespace bloom {
namespace {

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() { started_ = SDL_Init(SDL_INIT_EVENTS) == 0; }
  ~SdlInputTest() override { SDL_Quit(); }

  // Events of no window: the window is taken to be the screen's size.
  static void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  static void PushFinger(Uint32 type, SDL_FingerID finger, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    SDL_PushEvent(&e);
  }

  bool started_ = false;
};

TEST_F(SdlInputTest, WindowPositionsBecomeScreenPositionsFromTheLowerLeft) {
  if (!started_) GTEST_SKIP() << "SDL events cannot start here";
  auto source = MakeSdlInputSource(540, 960);
  PushMouse(SDL_MOUSEBUTTONDOWN, 10, 30);
  PushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
  InputState state;
  state.BeginFrame();
  source->Poll(state, 1);
  EXPECT_TRUE(state.mouseWentDown());
  EXPECT_EQ(state.mousePosition(), Vec2(10, 930));
  ASSERT_EQ(state.touches().size(), 1u);
  EXPECT_EQ(state.touches()[0].fingerId, 3);
  EXPECT_EQ(state.touches()[0].position, Vec2(270, 720));
}

TEST_F(SdlInputTest, AFingerTapBetweenTwoPollsIsSeenForOneFrame) {
  if (!started_) GTEST_SKIP() << "SDL events cannot start here";
  auto source = MakeSdlInputSource(540, 960);
  PushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.9f);
  PushFinger(SDL_FINGERUP, 8, 0.1f, 0.9f);
  InputState state;
  state.BeginFrame();
  source->Poll(state, 1);
  ASSERT_EQ(state.touches().size(), 1u);
  EXPECT_NEAR(state.touches()[0].position.x, 54, 1e-3f);
  EXPECT_NEAR(state.touches()[0].position.y, 96, 1e-3f);
  state.BeginFrame();
  source->Poll(state, 2);
  EXPECT_TRUE(state.touches().empty());
}

}  // namespace
}  // namespace bloom

// The letter-box mapping shared by the window and the input adapter: the
// screen picture of 540 x 960 in windows of other sizes and aspects.
#include "engine/render/letter_box.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bloom {
namespace {

constexpr int kScreenW = 540;
constexpr int kScreenH = 960;

struct BoxCase {
  const char* name;
  int windowW, windowH;
  WindowRect box;
};

// Boxes are left, top, width, height. In the 1920x1080 window the height limits the picture: 1080
// * 540 / 960 = 607.5, rounded to 608, which leaves (1920 - 608) / 2 = 656 on each side. A 0x0
// window still gets one pixel, so the box never has a zero side to divide by.
const BoxCase kBoxCases[] = {
    {"SameSize", 540, 960, {0, 0, 540, 960}},
    {"TwiceTheSize", 1080, 1920, {0, 0, 1080, 1920}},
    {"LandscapeHasBarsLeftAndRight", 1920, 1080, {656, 0, 608, 1080}},
    {"TallWindowHasBarsAboveAndBelow", 540, 1200, {0, 120, 540, 960}},
    {"SmallerWindowShrinksThePicture", 270, 600, {0, 60, 270, 480}},
    {"MinimisedWindowKeepsAOnePixelPicture", 0, 0, {0, 0, 1, 1}},
};

TEST(LetterBox, CentresTheLargestPictureOfTheScreensAspect) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LetterBox(c.windowW, c.windowH, kScreenW, kScreenH), c.box);
  }
}

struct PointCase {
  const char* name;
  int windowW, windowH;
  Vec2 window;  // from the window's top-left corner
  Vec2 screen;  // from the screen's lower-left corner
};

// Points on the bars are not clamped but run on past the screen's edges. In the landscape window x
// = 328 is 328 left of the picture, and -328 * 540 / 608 = -291.3158, using the rounded width. In
// the tall window y = 1150 is 1030 below the picture's top, and 960 - 1030 = -70.
const PointCase kPointCases[] = {
    {"TopLeftCornerIsTheScreensTop", 540, 960, {0, 0}, {0, 960}},
    {"BottomRightCornerIsTheScreensLowerRight", 540, 960, {540, 960}, {540, 0}},
    {"NearTheTopIsHighOnTheScreen", 540, 960, {10, 30}, {10, 930}},
    {"CentreOfADoubleSizeWindow", 1080, 1920, {540, 960}, {270, 480}},
    {"ScaledPointOfADoubleSizeWindow", 1080, 1920, {100, 200}, {50, 860}},
    {"LandscapePictureCorner", 1920, 1080, {656, 0}, {0, 960}},
    {"LandscapeLeftBarIsLeftOfTheScreen", 1920, 1080, {328, 540}, {-291.3158f, 480}},
    {"LandscapeRightBarIsRightOfTheScreen", 1920, 1080, {1900, 1080}, {1104.8684f, 0}},
    {"TallWindowTopBarIsAboveTheScreen", 540, 1200, {270, 60}, {270, 1020}},
    {"TallWindowBottomBarIsBelowTheScreen", 540, 1200, {270, 1150}, {270, -70}},
    {"TallWindowPictureTopEdge", 540, 1200, {0, 120}, {0, 960}},
};

TEST(LetterBox, MapsWindowPointsOntoTheScreenFromItsLowerLeft) {
  for (const PointCase& c : kPointCases) {
    SCOPED_TRACE(c.name);
    const Vec2 p = LetterBoxedWindowToScreen(c.window, c.windowW, c.windowH, kScreenW, kScreenH);
    EXPECT_NEAR(p.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(p.y, c.screen.y, 1e-3f);
  }
}

// Dividing by an empty box would give infinity or NaN, which input code would then pass on as a
// position.
TEST(LetterBox, AMinimisedWindowStillMapsToFinitePoints) {
  const Vec2 p = LetterBoxedWindowToScreen({5, 5}, 0, 0, kScreenW, kScreenH);
  EXPECT_TRUE(std::isfinite(p.x));
  EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
}  // namespace bloom

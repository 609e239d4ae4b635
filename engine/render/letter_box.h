#pragma once
// The screen picture shown letter-boxed in a window: the largest rectangle of
// the picture's aspect, centred, in whole pixels, and the mapping of window
// positions back onto the picture. The window draws with it and the input
// adapter maps pointer positions with it, so a press lands where it is drawn.

#include "engine/core/math.h"

namespace bloom {

// A rectangle in window pixels from the top-left corner.
struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const WindowRect&) const = default;
};

// Where a picture of pictureWidth x pictureHeight is drawn in an area of
// areaWidth x areaHeight. An empty area counts as one pixel.
WindowRect LetterBox(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// A window position (pixels from the window's top-left corner, as window
// events report them) to a screen position (pixels of the screen picture
// from its lower-left corner). Positions on the letter-box bars fall outside
// 0..screenWidth x 0..screenHeight.
Vec2 LetterBoxedWindowToScreen(Vec2 window, int windowWidth, int windowHeight, int screenWidth,
                               int screenHeight);

}  // namespace bloom

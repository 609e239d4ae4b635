#pragma once
// Where the window opens: the size, position and full-screen state it had when
// the game last closed, fitted onto the screens there are now. A window saved
// on a screen that has gone since, or larger than the screen it now lands on,
// still opens whole and within reach.

#include <vector>

#include "engine/render/letter_box.h"

namespace bloom {

struct WindowPlacement {
  // The window's inside (without the frame) in desktop pixels; while full
  // screen, the windowed size and position it goes back to.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool fullscreen = false;
  constexpr bool operator==(const WindowPlacement&) const = default;
};

// The smallest side a restored window gets: a thinner one is hard to find and grab.
inline constexpr int kMinimumWindowSide = 100;

// The placement moved onto the screen it overlaps most (the first screen, centred,
// when it overlaps none), no larger than that screen and no smaller than
// kMinimumWindowSide, and wholly inside it. `screens` are the usable areas of
// the screens in desktop pixels, the primary first; with none, the placement
// comes back as it is.
WindowPlacement FitOnScreens(const WindowPlacement& saved, const std::vector<WindowRect>& screens);

}  // namespace bloom

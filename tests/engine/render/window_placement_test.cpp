// A saved window placement fitted onto the screens of the next start: it opens
// whole on a screen, no larger than that screen.
#include "engine/render/window_placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace bloom {
namespace {

// A 1280 x 1024 primary screen with a 24-pixel panel at the top, and a 1920 x
// 1080 screen on its right, lower by 100 pixels.
const WindowRect kPrimary{0, 24, 1280, 1000};
const WindowRect kRight{1280, 100, 1920, 1080};

struct Case {
  const char* name;
  std::vector<WindowRect> screens;
  WindowPlacement saved;
  WindowPlacement opened;
};

TEST(FitOnScreens, OpensWholeOnTheScreenItOverlapsMost) {
  const std::vector<WindowRect> both{kPrimary, kRight};
  const Case cases[] = {
      {"inside a screen: unchanged", both, {100, 40, 540, 960, false}, {100, 40, 540, 960, false}},
      {"full screen is kept", both, {100, 40, 540, 960, true}, {100, 40, 540, 960, true}},
      {"on the second screen: unchanged", both, {2000, 150, 600, 900, false}, {2000, 150, 600, 900, false}},
      {"under the panel: pushed down", both, {100, 0, 540, 960, false}, {100, 24, 540, 960, false}},
      {"hanging off the right edge: pulled in",
       both,
       {3000, 300, 540, 960, false},
       {2660, 220, 540, 960, false}},
      {"mostly on the second screen: goes there",
       both,
       {1200, 200, 540, 600, false},
       {1280, 200, 540, 600, false}},
      {"left of every screen: centred on the primary",
       both,
       {-5000, 40, 540, 960, false},
       {370, 44, 540, 960, false}},
      {"on a screen that is gone: centred on the primary",
       {kPrimary},
       {2000, 150, 600, 900, false},
       {340, 74, 600, 900, false}},
      {"larger than its screen: shrunk to it", both, {0, 24, 1600, 1400, false}, {0, 24, 1280, 1000, false}},
      {"larger than every screen: shrunk to the one it lands on",
       both,
       {1300, 100, 5000, 5000, false},
       {1280, 100, 1920, 1080, false}},
      {"a sliver: grown to the smallest side", both, {10, 30, 3, 2, true}, {10, 30, 100, 100, true}},
      {"far-off numbers do not overflow",
       both,
       {INT_MAX - 10, INT_MIN + 10, 540, 960, false},
       {370, 44, 540, 960, false}},
      {"no screens known: as saved", {}, {-5000, 40, 540, 960, false}, {-5000, 40, 540, 960, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlacement got = FitOnScreens(c.saved, c.screens);
    EXPECT_EQ(got, c.opened) << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
}

}  // namespace
}  // namespace bloom

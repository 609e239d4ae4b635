// The windowed display, on whatever video driver the test runs with (CTest
// sets SDL's dummy driver): it opens, shows frames and maps window positions.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/log.h"
#include "engine/render/display.h"

namespace bloom {
namespace {

TEST(WindowDisplay, OpensShowsFramesAndMapsTheWindowCornersToTheScreen) {
#if defined(__SANITIZE_ADDRESS__)
  // SDL's video drivers keep start-up allocations in libraries they unload;
  // they are not ours to free, so the leak checker looks away while SDL starts.
  __lsan::ScopedDisabler sdlStartUp;
#endif
  LogCapture log;
  auto display = CreateWindowDisplay({.title = "test", .width = 90, .height = 160, .vsync = false});
  if (!display) GTEST_SKIP() << "no video driver here";
  EXPECT_FALSE(display->headless());
  EXPECT_EQ(display->width(), 90);
  display->Present(PixelSurface(90, 160, {255, 0, 0, 255}));
  display->Present(PixelSurface(10, 10));  // a wrong size is refused, not read past its end
  EXPECT_EQ(log.Count(LogLevel::Error, "does not match the screen"), 1);
  const Vec2 topLeft = display->WindowToScreen({0, 0});
  const Vec2 bottomRight = display->WindowToScreen({90, 160});
  EXPECT_NEAR(topLeft.x, 0, 1e-3f);
  EXPECT_NEAR(topLeft.y, 160, 1e-3f);
  EXPECT_NEAR(bottomRight.x, 90, 1e-3f);
  EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
}

TEST(WindowDisplay, RefusesAnEmptyScreenSize) {
  LogCapture log;
  EXPECT_EQ(CreateWindowDisplay({.width = 0, .height = 960}), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "screen size"), 1);
}

}  // namespace
}  // namespace bloom

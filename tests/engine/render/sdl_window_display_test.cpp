// The window's manners on SDL's dummy video driver: it opens where it was
// saved (fitted onto the dummy screen), tells where it is and whether it is
// full screen, and hands on the focus and minimise events SDL reports.
#include <SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/display.h"

namespace bloom {
namespace {

// The dummy driver has one screen of 1024 x 768, whatever machine runs the test.
class SdlWindowDisplayTest : public ::testing::Test {
 protected:
  SdlWindowDisplayTest() {
    if (const char* was = std::getenv("SDL_VIDEODRIVER")) previousDriver_ = was;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  ~SdlWindowDisplayTest() override {
    if (previousDriver_)
      setenv("SDL_VIDEODRIVER", previousDriver_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }
  std::unique_ptr<Display> Open(WindowOptions options) {
#if defined(__SANITIZE_ADDRESS__)
    // SDL's video drivers keep start-up allocations in libraries they unload.
    __lsan::ScopedDisabler sdlStartUp;
#endif
    options.vsync = false;
    return CreateWindowDisplay(options);
  }
  LogCapture log;

 private:
  std::optional<std::string> previousDriver_;
};

void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

TEST_F(SdlWindowDisplayTest, OpensWhereItWasSavedAndTellsWhereItIs) {
  struct Case {
    const char* name;
    WindowPlacement saved;
    WindowPlacement reported;
  };
  const Case cases[] = {
      {"as saved", {30, 40, 300, 500, false}, {30, 40, 300, 500, false}},
      {"off the screen: centred", {5000, 40, 300, 500, false}, {362, 134, 300, 500, false}},
      {"full screen keeps the windowed size", {30, 40, 300, 500, true}, {30, 40, 300, 500, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto display = Open({.width = 90, .height = 160, .placement = c.saved});
    ASSERT_TRUE(display) << "SDL's dummy video driver is missing";
    EXPECT_EQ(display->placement(), c.reported);
    EXPECT_EQ(display->fullscreen(), c.saved.fullscreen);
  }
}

TEST_F(SdlWindowDisplayTest, FullScreenRemembersTheWindowedPlaceToGoBackTo) {
  auto display = Open({.width = 90, .height = 160, .placement = WindowPlacement{20, 30, 200, 300, false}});
  if (!display) GTEST_SKIP() << "no video driver here";
  const WindowPlacement windowed = *display->placement();
  display->ToggleFullscreen();
  if (!display->fullscreen()) GTEST_SKIP() << "this video driver has no full screen";
  WindowPlacement expected = windowed;
  expected.fullscreen = true;
  EXPECT_EQ(display->placement(), expected);
}

TEST_F(SdlWindowDisplayTest, HandsOnFocusAndMinimiseEventsInOrder) {
  auto display = Open({.width = 90, .height = 160});
  if (!display) GTEST_SKIP() << "no video driver here";
  display->TakeFocusEvents();  // whatever opening the window reported
  for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_MINIMIZED,
                     SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN,
                     SDL_WINDOWEVENT_FOCUS_GAINED})
    PushWindowEvent(what);
  using E = FocusEvent;
  EXPECT_EQ(display->TakeFocusEvents(), (std::vector<E>{E::FocusLost, E::Minimised, E::Restored, E::Minimised,
                                                        E::Restored, E::FocusGained}));
  EXPECT_TRUE(display->TakeFocusEvents().empty());
  // F11 is the app's to map: a display that switched by itself too undid the
  // app's switch on its next frame.
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&f11);
  display->Present(PixelSurface(90, 160));
  EXPECT_FALSE(display->fullscreen());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
}  // namespace bloom

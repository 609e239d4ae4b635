#pragma once
// Where finished frames go: a window, or nowhere (headless, the frame stays
// in the render module's software screen picture). The screen picture has a
// fixed size, the content's resolution (540 x 960, portrait 9:16, by default);
// a window shows it scaled to fit, letter-boxed to keep its aspect.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/focus_event.h"
#include "engine/core/math.h"
#include "engine/render/raster_surface.h"
#include "engine/render/window_placement.h"

namespace bloom {

struct WindowOptions {
  std::string title = "Bloom";
  int width = 540;  // size of the screen picture, and of the window at first
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  // Where the window was when the game last closed: it opens there again,
  // fitted onto the screens there are now (FitOnScreens), and full screen if
  // it was. Without one, the window opens centred at the content's size.
  std::optional<WindowPlacement> placement = std::nullopt;
};

class Display {
 public:
  virtual ~Display() = default;

  // Size of the screen picture.
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool headless() const = 0;

  // Shows a finished frame of width() x height() pixels.
  virtual void Present(const PixelSurface& frame) = 0;

  // Windowed only (the app maps F11 to it); headless displays ignore it.
  virtual void ToggleFullscreen() {}
  virtual bool fullscreen() const { return false; }
  // The window's windowed size and position (kept while full screen) and its
  // full-screen state, to open the same way next time; none when headless.
  virtual std::optional<WindowPlacement> placement() const { return std::nullopt; }
  // The focus and minimise events since the last call, oldest first.
  virtual std::vector<FocusEvent> TakeFocusEvents() { return {}; }

  // A window position (pixels from the window's top-left corner, as window
  // events report them) to a screen position (pixels of the screen picture
  // from its lower-left corner). Positions on the letter-box bars fall
  // outside 0..width() x 0..height().
  virtual Vec2 WindowToScreen(Vec2 window) const = 0;
};

std::unique_ptr<Display> CreateHeadlessDisplay(int width = 540, int height = 960);
// A resizable window on SDL_Renderer (GPU when available, else SDL's software
// renderer); nullptr, with the reason logged, when no window can be opened.
std::unique_ptr<Display> CreateWindowDisplay(const WindowOptions& options = {});

}  // namespace bloom

/*
 * Moves the window's placement to and from the store's integer settings, and forwards focus events
 * from the display to the engine. Loading accepts a placement only as a whole; saving writes all
 * five keys together.
 */
#include "app/window_manners.h"

namespace app {
namespace {

// Both load and save use these names; renaming one makes placements stored under the old name
// unreadable.
constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kWidth = "WindowWidth";
constexpr const char* kHeight = "WindowHeight";
constexpr const char* kFullscreen = "WindowFullscreen";

}  // namespace

std::optional<bloom::WindowPlacement> LoadWindowPlacement(const bloom::Store& store) {
  // The full-screen key is not required here, so its absence alone does not discard a placement.
  for (const char* key : {kX, kY, kWidth, kHeight})
    if (!store.HasKey(key)) return std::nullopt;
  const bloom::WindowPlacement p{.x = store.GetInt(kX),
                                 .y = store.GetInt(kY),
                                 .width = store.GetInt(kWidth),
                                 .height = store.GetInt(kHeight),
                                 .fullscreen = store.GetInt(kFullscreen) != 0};
  // Only the size is tested; negative corners are kept, as a desktop can extend left of or above
  // its origin.
  if (p.width <= 0 || p.height <= 0) return std::nullopt;
  return p;
}

void SaveWindowPlacement(bloom::Store& store, const bloom::WindowPlacement& placement) {
  store.SetInt(kX, placement.x);
  store.SetInt(kY, placement.y);
  store.SetInt(kWidth, placement.width);
  store.SetInt(kHeight, placement.height);
  store.SetInt(kFullscreen, placement.fullscreen ? 1 : 0);
}

void PassFocusEvents(bloom::Display& display, bloom::Engine& engine) {
  for (bloom::FocusEvent e : display.TakeFocusEvents()) engine.OnFocusEvent(e);
}

}  // namespace app

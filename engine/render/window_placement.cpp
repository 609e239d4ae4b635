/*
 * Fits a saved window onto the present screens: picks the one it overlaps most, limits the size to
 * it, then clamps or centres the position. The size has to be settled first, since both ways of
 * placing depend on it.
 */
#include "engine/render/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace bloom {
namespace {

std::int64_t OverlapArea(const WindowPlacement& w, const WindowRect& s) {
  const std::int64_t left = std::max<std::int64_t>(w.x, s.x);
  // Widened before adding, so that extreme saved coordinates cannot overflow an int.
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{w.x} + w.width, std::int64_t{s.x} + s.width);
  const std::int64_t top = std::max<std::int64_t>(w.y, s.y);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{w.y} + w.height, std::int64_t{s.y} + s.height);
  // Without the test, two negative spans would multiply to a positive area.
  return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// Within [lowest, lowest + room - size]: the window's far edge stays on the screen too.
int ClampInside(int start, int size, int lowest, int room) {
  // An oversized window gets zero slack, which keeps the upper bound of clamp from falling below
  // the lower.
  return static_cast<int>(
      std::clamp<std::int64_t>(start, lowest, std::int64_t{lowest} + std::max(room - size, 0)));
}

}  // namespace

WindowPlacement FitOnScreens(const WindowPlacement& saved, const std::vector<WindowRect>& screens) {
  if (screens.empty()) return saved;
  const WindowRect* best = nullptr;
  std::int64_t bestArea = 0;
  // The strict comparison lets the earlier screen win a tie.
  for (const WindowRect& s : screens)
    if (const std::int64_t area = OverlapArea(saved, s); area > bestArea) {
      best = &s;
      bestArea = area;
    }
  const WindowRect& screen = best ? *best : screens.front();
  WindowPlacement fitted = saved;
  // The screen limit comes last, so it beats the minimum on a tiny screen.
  fitted.width = std::min(std::max(saved.width, kMinimumWindowSide), screen.width);
  fitted.height = std::min(std::max(saved.height, kMinimumWindowSide), screen.height);
  if (!best) {
    fitted.x = screen.x + (screen.width - fitted.width) / 2;
    fitted.y = screen.y + (screen.height - fitted.height) / 2;
    return fitted;
  }
  // On a screen 1920 wide starting at 0, a window 400 wide saved at 1800 moves to 1520.
  fitted.x = ClampInside(saved.x, fitted.width, screen.x, screen.width);
  fitted.y = ClampInside(saved.y, fitted.height, screen.y, screen.height);
  return fitted;
}

}  // namespace bloom

/*
 * A display of fixed size that drops presented frames and maps window positions as if the window
 * matched the picture.
 */
#include <cassert>

#include "engine/render/display.h"
#include "engine/render/letter_box.h"

namespace bloom {
namespace {

class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay(int width, int height) : width_(width), height_(height) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool headless() const override { return true; }
  void Present(const PixelSurface&) override {}
  // Without a window, the window is taken to be the screen's size.
  Vec2 WindowToScreen(Vec2 window) const override {
    // Equal sizes give scale 1 and no bars, so only y turns over: at height 960, y 100 becomes
    // 860.
    return LetterBoxedWindowToScreen(window, width_, height_, width_, height_);
  }

 private:
  int width_;
  int height_;
};

}  // namespace

std::unique_ptr<Display> CreateHeadlessDisplay(int width, int height) {
  assert(width > 0 && height > 0);
  return std::make_unique<HeadlessDisplay>(width, height);
}

}  // namespace bloom

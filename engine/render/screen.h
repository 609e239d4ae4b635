#pragma once
// The size of the screen picture in pixels: what cameras without a target
// render into and what screen positions count in (pixels from the lower-left
// corner). The display sets it; it is 540 x 960 until then.

namespace bloom {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void SetSize(int width, int height);

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
};

}  // namespace bloom

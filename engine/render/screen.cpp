/*
 * Replaces the shared screen size; both sides must be positive.
 */
#include "engine/render/screen.h"

#include <cassert>

namespace bloom {

void Screen::SetSize(int width, int height) {
  assert(width > 0 && height > 0);
  width_ = width;
  height_ = height;
}

}  // namespace bloom

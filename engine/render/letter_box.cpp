/*
 * Fits a picture into an area with one scale for both sides, and undoes that same fit for pointer
 * positions.
 */
#include "engine/render/letter_box.h"

#include <algorithm>

namespace bloom {

WindowRect LetterBox(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
  areaWidth = std::max(areaWidth, 1);
  areaHeight = std::max(areaHeight, 1);
  // The smaller ratio keeps both sides inside: 540 x 960 in 1920 x 1080 takes 1.125, giving a box
  // of 608 x 1080 (607.5 rounded) at x 656.
  const double scale = std::min(static_cast<double>(areaWidth) / pictureWidth,
                                static_cast<double>(areaHeight) / pictureHeight);
  const int w = std::max(1, static_cast<int>(pictureWidth * scale + 0.5));
  const int h = std::max(1, static_cast<int>(pictureHeight * scale + 0.5));
  return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

Vec2 LetterBoxedWindowToScreen(Vec2 window, int windowWidth, int windowHeight, int screenWidth,
                               int screenHeight) {
  const WindowRect box = LetterBox(windowWidth, windowHeight, screenWidth, screenHeight);
  const float x = (window.x - static_cast<float>(box.x)) * static_cast<float>(screenWidth) /
                  static_cast<float>(box.width);
  const float yDown = (window.y - static_cast<float>(box.y)) * static_cast<float>(screenHeight) /
                      static_cast<float>(box.height);
  // Window y grows downwards and screen y upwards.
  return {x, static_cast<float>(screenHeight) - yDown};
}

}  // namespace bloom

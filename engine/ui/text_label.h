#pragma once
// One line of text in its layout rectangle (or several, split at line feeds). The line is drawn into a
// texture once and kept: as long as the text, font and size stay the same, a frame only draws that texture
// (colour, opacity, position and scale changes included). A soft shadow under the letters is drawn from the
// same texture.

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace bloom {

enum class TextAlign { left = 0, center = 1, right = 2 };
enum class TextVerticalAlign { middle = 0, top = 1, bottom = 2 };

class TextLabel : public Graphic {
 public:
  std::string font = "DejaVuSans-Bold";
  float fontSize = 32;  // canvas units
  TextAlign alignment = TextAlign::center;
  TextVerticalAlign verticalAlignment = TextVerticalAlign::middle;
  bool shadow = false;
  Color shadowColor{0, 0, 0, 0.35f};
  Vec2 shadowOffset{0, -3};  // canvas units

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // The drawn line for the current text at the canvas's scale (drawn now if
  // the cache does not hold it); nullptr for empty text.
  const std::shared_ptr<Texture>& RenderedLine(float scaleFactor);

  void Draw(UiPainter& painter, float groupAlpha) override;
  void Reflect(Reflector& r) override;

 private:
  std::string text_;
  // What the cached texture shows.
  std::string cachedText_, cachedFont_;
  int cachedPixels_ = -1;
  std::shared_ptr<Texture> line_;
};

}  // namespace bloom

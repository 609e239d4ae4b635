#pragma once
// Base of everything a canvas draws (images, text labels). The graphic fills
// the layout rectangle on its object; its colour's alpha is its opacity.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace bloom {

class RectTransform;
class UiPainter;

class Graphic : public Component {
 public:
  Color color = Color::White();

  float opacity() const { return color.a; }
  void SetOpacity(float a) { color.a = a; }
  // Buttons and toggles tint the graphic they drive (pressed, disabled looks)
  // apart from its colour, so colour tweens and looks do not fight.
  void SetTint(Color tint) { tint_ = tint; }
  Color tint() const { return tint_; }

  // The layout rectangle on the same object, or nullptr (then nothing is drawn).
  RectTransform* rectTransform() const;
  // Draws with the panel opacity of the canvas groups above it.
  virtual void Draw(UiPainter& painter, float groupAlpha) = 0;

 protected:
  Color DrawColor(float groupAlpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * groupAlpha};
  }

 private:
  Color tint_ = Color::White();
  mutable Handle<RectTransform> rect_;
};

}  // namespace bloom

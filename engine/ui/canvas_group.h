#pragma once
// Fades or freezes a whole panel: its opacity multiplies the opacity of every
// graphic at and under its object, and a panel that is not interactable
// takes no presses (nor do its children).

#include "engine/core/component.h"

namespace bloom {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;

  float opacity() const { return alpha; }
  void SetOpacity(float a) { alpha = a; }
  void Reflect(Reflector& r) override;
};

}  // namespace bloom

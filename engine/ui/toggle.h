#pragma once
// An on/off switch: a click flips it. The image on its object shows onSprite
// or offSprite; change listeners hear every change of the state.

#include <memory>

#include "engine/ui/selectable.h"

namespace bloom {

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;
  std::shared_ptr<Sprite> onSprite;
  std::shared_ptr<Sprite> offSprite;

  bool isOn() const { return isOn_; }
  // Changes the state and, when it changed, tells the listeners.
  void SetIsOn(bool on);
  // Changes the state quietly (showing a stored setting).
  void SetIsOnWithoutNotify(bool on);

  void Awake() override;
  void Reflect(Reflector& r) override;

 protected:
  void OnActivated() override { SetIsOn(!isOn_); }

 private:
  void ShowState();
  bool isOn_ = true;
};

}  // namespace bloom

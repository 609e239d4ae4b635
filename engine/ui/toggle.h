#pragma once
// An on/off switch: a click flips it. Its state image (an image of its own,
// such as an icon over the switch's background; else the image on its
// object) shows onSprite or offSprite; change listeners hear every change.

#include <memory>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"

namespace bloom {

class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;
  std::shared_ptr<Sprite> onSprite;
  std::shared_ptr<Sprite> offSprite;
  Handle<Image> stateImage;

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

/*
 * Keeps an on/off state and its picture in step: each setter ends in ShowState, and only SetIsOn
 * goes on to tell the listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/core/reflect.h"

namespace bloom {

void Toggle::Awake() {
  Selectable::Awake();
  ShowState();
}

void Toggle::SetIsOn(bool on) {
  // The state is stored before listeners run, so one that sets the same value again stops here.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowState();
}

void Toggle::ShowState() {
  const std::shared_ptr<Sprite>& look = isOn_ ? onSprite : offSprite;
  if (!look) return;
  if (Image* image = stateImage.get())
    image->sprite = look;
  else
    SetNormalSprite(look);
}

void Toggle::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r("isOn", isOn_);
  r("onSprite", onSprite);
  r("offSprite", offSprite);
  r("stateImage", stateImage);
}

}  // namespace bloom

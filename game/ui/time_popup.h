#pragma once
// The countdown number: it pops up small, grows and fades out.

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "game/play/singleton.h"

namespace game {

class TimePopup : public Singleton<TimePopup> {
 public:
  bloom::Handle<bloom::GameObject> popup;  // holds the number's text label
  float fromSize = 0.1f;
  float toSize = 3;
  float duration = 1;

  virtual void ShowNumber(int number);

  void Awake() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  bloom::Handle<bloom::TextLabel> popupText_;
};

}  // namespace game

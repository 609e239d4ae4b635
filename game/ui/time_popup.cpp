/*
 * Shows a number on one reused popup object. ShowNumber resets scale and opacity, starts a growing
 * and a fading tween of equal length, and hides the object when the growth completes.
 */
#include "game/ui/time_popup.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"

namespace game {

void TimePopup::Awake() {
  if (popup) popupText_ = bloom::Handle<bloom::TextLabel>(popup->GetComponent<bloom::TextLabel>());
}

void TimePopup::ShowNumber(int number) {
  bloom::GameObject* shown = popup.get();
  if (!shown) return;
  // Looks again in case Awake had no popup or found no label.
  if (!popupText_) popupText_ = bloom::Handle<bloom::TextLabel>(shown->GetComponent<bloom::TextLabel>());
  bloom::TextLabel* label = popupText_.get();
  if (!label) {
    bloom::log::Warning("TimePopup: its popup has no text label; the number is not shown");
    return;
  }
  // The last number's tweens would hide this one when they end.
  bloom::tween::KillAll(*shown);
  label->SetText(std::to_string(number));
  shown->transform().SetLocalScale({fromSize, fromSize, 1});
  shown->SetActive(true);
  label->SetOpacity(1);
  bloom::tween::Opacity(*label, 0, duration);
  // The callback holds a handle, not the raw pointer, so it can check whether the popup still
  // exists when the tween ends.
  bloom::Handle<bloom::GameObject> h = popup;
  bloom::tween::LocalScale(*shown, {toSize, toSize, 1}, duration).OnComplete([h] {
    if (h) h->SetActive(false);
  });
}

void TimePopup::Reflect(bloom::Reflector& r) {
  r("popup", popup);
  r("fromSize", fromSize);
  r("toSize", toSize);
  r("duration", duration);
}

}  // namespace game

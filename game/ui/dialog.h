#pragma once
// A panel that slides in and out along x (its anchored position), dimming
// the scene under it while it is shown.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace game {

class Dialog : public bloom::Component {
 public:
  // Called when a show slide, or a hide slide, completes.
  std::function<void()> pfnOnEndShow;
  std::function<void()> pfnOnEndHide;
  float hidePosition = 500;  // canvas units
  float showPosition = 0;
  float duration = 1;
  bloom::Ease ease = bloom::Ease::InOutBack;
  // Shows at the main camera's world y instead of showPosition.
  bool positionByCamera = false;

  void Show(bool isShow);

  void Awake() override;
  void Reflect(bloom::Reflector& r) override;
  bloom::RectTransform* rt() const { return rt_.get(); }

 private:
  bloom::Handle<bloom::RectTransform> rt_;
  bloom::TweenHandle slide_;
};

}  // namespace game

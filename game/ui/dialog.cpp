/*
 * Show picks a target x and an end callback by direction, replaces the running slide with a new
 * one, and passes the same direction to the fade cover. Awake must have found the RectTransform
 * for the panel to move; without it the sound and the fade still happen.
 */
#include "game/ui/dialog.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "game/ui/fade_scene.h"
#include "game/ui/sound_manager.h"

namespace game {

void Dialog::Awake() {
  rt_ = bloom::Handle<bloom::RectTransform>(gameObject().GetComponent<bloom::RectTransform>());
  if (!rt_) bloom::log::Error("Dialog '" + gameObject().path() + "' has no RectTransform; it cannot slide");
}

void Dialog::Show(bool isShow) {
  SoundManager::Dialog();
  float target = hidePosition;
  std::function<void()>* done = &pfnOnEndHide;
  if (isShow) {
    // A camera at world y 3 sends the panel to anchored (3, 0). The value overwrites showPosition,
    // so it also serves later shows that find no main camera.
    if (positionByCamera)
      if (const bloom::Camera* camera = bloom::Camera::main())
        showPosition = camera->transform().position().y;
    target = showPosition;
    done = &pfnOnEndShow;
  }
  if (bloom::RectTransform* rect = rt_.get()) {
    // A new slide replaces one still under way.
    slide_.Kill();
    // Copied when the slide starts: assigning the field later affects the next slide, not this
    // one.
    std::function<void()> call = *done;
    slide_ = bloom::tween::AnchoredPosition(*rect, {target, 0}, duration).SetEase(ease).OnComplete([call] {
      if (call) call();
    });
  }
  if (FadeScene* fader = FadeScene::instance()) fader->Fade(isShow);
}

void Dialog::Reflect(bloom::Reflector& r) {
  r("hidePosition", hidePosition);
  r("showPosition", showPosition);
  r("duration", duration);
  r("ease", ease);
  r("positionByCamera", positionByCamera);
}

}  // namespace game

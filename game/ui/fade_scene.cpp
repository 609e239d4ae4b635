/*
 * Drives the opacity of one image on the same object. Awake switches it on and Start runs the
 * opening; later calls go through FadeTo, which ends earlier tweens before starting its own. A
 * clear ends with the image disabled, so a dim has to enable it again first.
 */
#include "game/ui/fade_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"

namespace game {
namespace {
// The scene opens behind the cover: it holds, then clears, in 0.4 s.
constexpr float kOpenHold = 0.99f;
constexpr float kOpenStepSeconds = 0.2f;
}  // namespace

void FadeScene::Awake() {
  image_ = bloom::Handle<bloom::Image>(gameObject().GetComponent<bloom::Image>());
  if (image_) image_->SetEnabled(true);
}

void FadeScene::Start() {
  bloom::Image* image = image_.get();
  if (!image || !image->enabled()) return;
  // The handle is tested on completion, since the component may be destroyed while the tween runs.
  bloom::Handle<FadeScene> self(this);
  bloom::tween::Opacity(*image, kOpenHold, kOpenStepSeconds).OnComplete([self] {
    if (self) self->FadeTo(0, kOpenStepSeconds, true);
  });
}

void FadeScene::FadeTo(float opacity, float seconds, bool offAfter) {
  bloom::Image* image = image_.get();
  if (!image) return;
  // Without this an older clear could finish during a new dim and switch the cover off.
  bloom::tween::KillAll(gameObject());
  bloom::Handle<bloom::Image> h = image_;
  bloom::tween::Opacity(*image, opacity, seconds).OnComplete([h, offAfter] {
    if (h && offAfter) h->SetEnabled(false);
  });
}

void FadeScene::Fade(bool fade) {
  isFade = fade;
  if (!image_) return;
  if (fade) image_->SetEnabled(true);
  FadeTo(fade ? fadeIn : 0, duration, !fade);
}

void FadeScene::FadeIn(float fade, float seconds) {
  bloom::Image* image = image_.get();
  if (!image) return;
  // Zero opacity comes before enabling, so the cover does not appear at its previous opacity.
  image->SetOpacity(0);
  image->SetEnabled(true);
  FadeTo(fade, seconds, false);
}

void FadeScene::Reflect(bloom::Reflector& r) {
  r("fadeIn", fadeIn);
  r("duration", duration);
}

}  // namespace game

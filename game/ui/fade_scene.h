#pragma once
// The full-screen cover: it clears itself when the scene opens, dims the
// scene under a dialog, and covers it for a restart.

#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "game/play/singleton.h"

namespace game {

class FadeScene : public Singleton<FadeScene> {
 public:
  float fadeIn = 0.8f;  // opacity of the dim under a dialog
  float duration = 1;   // seconds of the dim and undim
  bool isFade = false;  // the last state asked for through Fade

  // Dims to fadeIn (true) or clears and then switches the cover off (false).
  void Fade(bool fade);
  // Covers the scene from transparent to opacity `fade` in `duration` seconds.
  virtual void FadeIn(float fade, float duration);

  bloom::Image* image() const { return image_.get(); }

  void Awake() override;
  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  void FadeTo(float opacity, float seconds, bool offAfter);
  bloom::Handle<bloom::Image> image_;
};

}  // namespace game

#include "game/play/blossom_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/play/signals.h"

namespace game {
namespace {
constexpr float kFadeSeconds = 0.5f;
}

void BlossomEffect::Reflect(bloom::Reflector& r) {
  r("flowersForEffect", flowersForEffect);
  r("particles", particles);
  r("blowImage", blowImage);
}

void BlossomEffect::Start() {
  if (!signalBus) {
    bloom::log::Error("BlossomEffect: the scene has no signal bus; the effect stays off");
    return;
  }
  signalBus->Subscribe<SignalTreeBlossom>([this] { OnTreeBlossom(); });
  signalBus->Subscribe<SignalFlowerBlossom>([this] { OnFlowerBlossom(); });
}

void BlossomEffect::OnFlowerBlossom() { ++countFlowers_; }

void BlossomEffect::OnTreeBlossom() {
  if (countFlowers_ != flowersForEffect) return;
  bloom::Handle<bloom::GameObject> effect = particles;
  bloom::Handle<bloom::SpriteRenderer> image = blowImage;
  // The fade runs on this object: a missing picture still takes its time before the particles.
  const float from = image ? image->color.a : 1.0f;
  bloom::tween::Value(gameObject(), from, 1.0f, kFadeSeconds, [image](float a) {
    if (image) image->color.a = a;
  }).OnComplete([effect] {
    if (effect) effect->SetActive(true);
  });
}

}  // namespace game

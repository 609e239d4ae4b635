#include "game/play/blossom_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/play/signals.h"
#include "game/play/tween.h"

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
  signalBus->Subscribe<SignalTreeBlossom>(*this, [this] { OnTreeBlossom(); });
  signalBus->Subscribe<SignalFlowerBlossom>(*this, [this] { OnFlowerBlossom(); });
}

void BlossomEffect::OnFlowerBlossom() { ++countFlowers_; }

void BlossomEffect::OnTreeBlossom() {
  if (countFlowers_ != flowersForEffect) return;
  bloom::Handle<bloom::GameObject> effect = particles;
  StartRoutine(TweenAlpha(blowImage, 1.0f, kFadeSeconds, [effect] {
    if (effect) effect->SetActive(true);
  }));
}

}  // namespace game

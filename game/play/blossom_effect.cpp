#include "game/play/blossom_effect.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "game/play/signals.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {
constexpr float kFadeSeconds = 0.5f;
}

void BlossomEffect::Reflect(bloom::Reflector& r) {
  r("flowersForEffect", flowersForEffect);
  r("tree", tree);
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
  if (!tree) {
    if (countFlowers_ == flowersForEffect) Play();
    return;
  }
  if (OwnTreeJustBlossomed() && tree->curFlower() == flowersForEffect) Play();
}

// The signal names no tree, but a tree fires it in the same step that puts it
// in full blossom, before any other tree hears the drop that did it: the first
// full-blossom signal heard while the own tree is in full blossom is its own.
bool BlossomEffect::OwnTreeJustBlossomed() {
  if (treeBlossomSeen_ || tree->state() != TreeStates::flowers) return false;
  treeBlossomSeen_ = true;
  return true;
}

void BlossomEffect::Play() {
  bloom::Handle<bloom::GameObject> effect = particles;
  bloom::Handle<bloom::SpriteRenderer> image = blowImage;
  // The fade runs on this object: a missing picture still takes its time before the particles.
  const float from = image ? image->color.a : 1.0f;
  bloom::tween::Value(gameObject(), from, 1.0f, kFadeSeconds, [image](float a) {
    if (image) image->color.a = a;
  }).OnComplete([effect] {
    if (effect) effect->SetActive(true);
    SoundManager::FullBlossom();
  });
}

}  // namespace game

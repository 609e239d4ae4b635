#pragma once
// The full-blossom effect: when a tree blossoms fully after exactly
// `flowersForEffect` flowers have opened, a picture fades in and then a
// particle effect starts. Without a `tree` the flowers of all trees of the
// level count; with one, only that tree's flowers and its own full blossom,
// so that every tree of a level with several shows its effect.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/inject/injection.h"
#include "engine/render/sprite_renderer.h"
#include "game/play/tree.h"

namespace game {

class BlossomEffect : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  // The flower count at which a full blossom plays the effect.
  int flowersForEffect = 3;
  // The tree whose full blossom this effect shows; none: any tree's.
  bloom::Handle<Tree> tree;
  // A particle effect, activated when the effect plays.
  bloom::Handle<bloom::GameObject> particles;
  // A picture whose alpha fades to 1 when the effect plays.
  bloom::Handle<bloom::SpriteRenderer> blowImage;

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

  int countFlowers() const { return countFlowers_; }

 private:
  void OnFlowerBlossom();
  void OnTreeBlossom();
  bool OwnTreeJustBlossomed();
  void Play();

  int countFlowers_ = 0;
  bool treeBlossomSeen_ = false;
};

}  // namespace game

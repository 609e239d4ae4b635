/*
 * Counts water-drop signals and takes a tree from bare to leaves to flowers. Start subscribes
 * OnWaterDrop to the bus; Config sizes the per-flower counters, so it has to run after the flowers
 * list is filled and before drops can fill flowers.
 */
#include "game/play/tree.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"
#include "game/play/play_random.h"
#include "game/play/signals.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {
constexpr float kLeafGrowMin = 0.3f;
constexpr float kLeafGrowMax = 1.0f;
constexpr bloom::Vec3 kLeafScale{1, 1, 1};
constexpr bloom::Vec3 kFlowerScale{0.5f, 0.5f, 1};
constexpr float kFlowerGrowSeconds = 1;
}  // namespace

void Tree::Reflect(bloom::Reflector& r) {
  r("leafs", leafs);
  r("flowers", flowers);
  r("leafsBound", leafsBound);
  r("flowerBound", flowerBound);
}

void Tree::Config(int waterForLeafs, int waterForFlowers) {
  leafsBound = waterForLeafs;
  if (flowers.empty()) {
    bloom::log::Error("Tree '" + gameObject().name() + "' has no flowers; it cannot blossom");
    flowerBound = waterForFlowers;
  } else {
    // Integer division drops the remainder: 100 drops over 3 flowers make 33 each, so the last
    // flower opens after 99.
    flowerBound = waterForFlowers / static_cast<int>(flowers.size());
  }
  flowersWater_.assign(flowers.size(), 0);
  curFlower_ = 0;
}

void Tree::Start() {
  if (signalBus) signalBus->Subscribe<SignalWaterDrop>(*this, [this] { OnWaterDrop(); });
}

void Tree::OnWaterDrop() {
  SoundManager::WaterDrop();
  ++dropCount_;
  // The test is strict: with a bound of 50, drop 51 opens the leaves. That same drop then goes on
  // to count for the first flower.
  if (dropCount_ > leafsBound && state_ == TreeStates::start) {
    ShowLeafs();
    state_ = TreeStates::leafs;
  } else if (state_ != TreeStates::leafs) {
    return;
  }
  // Without Config (or without flowers) there is nothing to fill.
  if (curFlower_ >= static_cast<int>(flowersWater_.size())) return;
  if (++flowersWater_[curFlower_] < flowerBound) return;
  OnFrowerBlossom();
  // Moves on only after OnFrowerBlossom, which uses curFlower_ to pick the flower to show.
  ++curFlower_;
  if (curFlower_ == static_cast<int>(flowers.size())) {
    state_ = TreeStates::flowers;
    OnTreeBlossom();
  }
}

void Tree::ShowLeafs() {
  PlayRandom& random = PlayRandom::Of(gameObject().scene());
  for (const auto& leaf : leafs) {
    if (!leaf) continue;
    leaf->SetActive(true);
    bloom::tween::LocalScale(*leaf, kLeafScale, random.Range(kLeafGrowMin, kLeafGrowMax));
  }
}

void Tree::OnFrowerBlossom() {
  // An empty handle skips only the visuals; the signal and the sound still go out, so progress
  // goes on.
  if (const auto& flower = flowers[curFlower_]) {
    flower->SetActive(true);
    bloom::tween::LocalScale(*flower, kFlowerScale, kFlowerGrowSeconds);
  }
  if (signalBus) signalBus->Fire<SignalFlowerBlossom>();
  SoundManager::FlowerBlossom();
}

void Tree::OnTreeBlossom() {
  if (signalBus) signalBus->Fire<SignalTreeBlossom>();
}

void Tree::DelayedEnd() { OnTreeBlossom(); }

}  // namespace game

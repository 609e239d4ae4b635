#pragma once
// A tree turns water into progress: every drop counts; after enough drops the
// leaves show, and every further drop fills the flowers one after another.
// Each opened flower fires SignalFlowerBlossom; the last one also fires
// SignalTreeBlossom, after every flower subscriber has run.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/inject/injection.h"

namespace game {

// The tree's configuration, as the game controller sees it.
class iTree {
 public:
  virtual ~iTree() = default;
  virtual void Config(int waterForLeafs, int waterForFlowers) = 0;
};

enum class TreeStates : int { start = 0, leafs = 1, flowers = 2 };

class Tree : public bloom::Component, public bloom::HoldsSignalBus, public iTree {
 public:
  // Leaf objects, hidden until the leaves open.
  std::vector<bloom::Handle<bloom::GameObject>> leafs;
  // Flower objects, hidden until each opens; opened in this order.
  std::vector<bloom::Handle<bloom::GameObject>> flowers;
  // Drops the tree takes before its leaves open.
  int leafsBound = 50;
  // Drops each flower takes.
  int flowerBound = 70;

  // Sets the thresholds: the leaves' bound, and the flowers' share split
  // evenly (truncated) between the flowers. Counted drops stay.
  void Config(int waterForLeafs, int waterForFlowers) override;
  // One drop for this tree.
  void OnWaterDrop();
  // Fires the full-blossom signal; nothing calls it on its own.
  void DelayedEnd();

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

  int dropCount() const { return dropCount_; }
  TreeStates state() const { return state_; }
  const std::vector<int>& flowersWater() const { return flowersWater_; }
  int curFlower() const { return curFlower_; }

 private:
  void ShowLeafs();
  void OnFrowerBlossom();
  void OnTreeBlossom();

  int dropCount_ = 0;
  TreeStates state_ = TreeStates::start;
  std::vector<int> flowersWater_;
  int curFlower_ = 0;
};

}  // namespace game

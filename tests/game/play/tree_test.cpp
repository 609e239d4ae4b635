// Trees: leaf and flower thresholds, their animations and signals, the order
// in which subscribers hear them, and the full-blossom effect.

#include "game/play/tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/object_template.h"
#include "engine/core/resources.h"
#include "engine/render/sprite_renderer.h"
#include "game/play/blossom_effect.h"
#include "game/play/game_installer.h"
#include "game/play/signals.h"
#include "tests/game/play/play_test_support.h"

namespace playtest {
namespace {

using bloom::GameObject;
using bloom::Vec3;

// A scene of an installer and trees copied from the test templates.
class TreeTest : public PlayTest {
 protected:
  TreeTest() {
    // Subscribed before any tree is added, so the two counters miss no blossom. They add up the
    // signals of all trees in the scene.
    engine.ResetActiveScene("Trees");
    engine.activeScene().CreateObject("Installer")->AddComponent<game::GameInstaller>();
    bus().Subscribe<game::SignalFlowerBlossom>(listener, [this] { ++flowerSignals; });
    bus().Subscribe<game::SignalTreeBlossom>(listener, [this] { ++treeSignals; });
  }

  // The count picks the template, so one must exist for it: 3 loads Tree3, with one leaf and three
  // flowers.
  game::Tree* AddTree(int flowers) {
    auto source =
        bloom::Resources::Load<bloom::ObjectTemplate>("Prefabs/Test/Tree" + std::to_string(flowers));
    GameObject* o = engine.activeScene().Instantiate(*source);
    return o ? o->GetComponent<game::Tree>() : nullptr;
  }

  // Drops through the bus, as soil fires them.
  void Drop(int count = 1) {
    // Each signal is handled in full before the next is fired and no frame runs in between, so
    // counts change at once while the growth animations stand still.
    for (int i = 0; i < count; ++i) Fire<game::SignalWaterDrop>();
  }

  static int OpenFlowers(const game::Tree& tree) {
    int open = 0;
    for (const auto& f : tree.flowers) open += f->activeSelf() ? 1 : 0;
    return open;
  }
  static bool LeafShown(const game::Tree& tree) { return tree.leafs.front()->activeSelf(); }

  int flowerSignals = 0;
  int treeSignals = 0;
};

// Expected state after the drop of this number. firstFlowerWater is the water held by flower 0,
// and openFlowers is also the expected number of flower signals.
struct DropStep {
  int drop;
  bool leafShown;
  int openFlowers;
  int firstFlowerWater;
  int treeSignals;
};

TEST_F(TreeTest, ConfigTwoSixOnThreeFlowersOpensThemAtDropsFourSixAndEight) {
  game::Tree* tree = AddTree(3);
  Frames(1);
  tree->Config(2, 6);
  EXPECT_EQ(tree->leafsBound, 2);
  EXPECT_EQ(tree->flowerBound, 2);
  EXPECT_EQ(tree->flowersWater(), (std::vector<int>{0, 0, 0}));

  // Leaves need more than leafsBound drops, so they show at drop 3, not at 2. Each flower needs 6
  // / 3 = 2 drops, and drop 3 already waters flower 0. Drop 4 opens it, drops 5 and 6 go to flower
  // 1, and drops 7 and 8 to flower 2, whose opening also fires the tree signal.
  const std::vector<DropStep> steps = {
      {1, false, 0, 0, 0}, {2, false, 0, 0, 0}, {3, true, 0, 1, 0}, {4, true, 1, 2, 0},
      {5, true, 1, 2, 0},  {6, true, 2, 2, 0},  {7, true, 2, 2, 0}, {8, true, 3, 2, 1},
  };
  for (const DropStep& s : steps) {
    SCOPED_TRACE("after drop " + std::to_string(s.drop));
    Drop();
    EXPECT_EQ(tree->dropCount(), s.drop);
    EXPECT_EQ(LeafShown(*tree), s.leafShown);
    EXPECT_EQ(OpenFlowers(*tree), s.openFlowers);
    EXPECT_EQ(flowerSignals, s.openFlowers);
    EXPECT_EQ(tree->flowersWater()[0], s.firstFlowerWater);
    EXPECT_EQ(treeSignals, s.treeSignals);
  }
  EXPECT_EQ(tree->state(), game::TreeStates::flowers);

  // After the full blossom a drop is only counted.
  Drop(3);
  EXPECT_EQ(tree->dropCount(), 11);
  EXPECT_EQ(flowerSignals, 3);
  EXPECT_EQ(treeSignals, 1);
  EXPECT_EQ(tree->flowersWater(), (std::vector<int>{2, 2, 2}));
}

TEST_F(TreeTest, ConfigZeroOneOpensAFlowerWithEveryDrop) {
  game::Tree* tree = AddTree(3);
  Frames(1);
  tree->Config(0, 1);
  // One drop shared among three flowers rounds down to 0. A flower still opens only when a drop
  // reaches it, so a bound of 0 means one flower per drop, starting with the drop that shows the
  // leaves.
  EXPECT_EQ(tree->flowerBound, 0);
  Drop();
  EXPECT_TRUE(LeafShown(*tree));
  EXPECT_EQ(OpenFlowers(*tree), 1);
  Drop(2);
  EXPECT_EQ(OpenFlowers(*tree), 3);
  EXPECT_EQ(treeSignals, 1);
}

TEST_F(TreeTest, ConfigKeepsTheDropsCountedSoFar) {
  game::Tree* tree = AddTree(2);
  Frames(1);
  Drop(5);  // with the defaults (50 drops before the leaves)
  // Config sets the bounds without checking the count against them: 5 drops are already more than
  // 4, yet the tree stays in its start state until another drop arrives.
  tree->Config(4, 2);
  EXPECT_EQ(tree->dropCount(), 5);
  EXPECT_EQ(tree->state(), game::TreeStates::start);
  Drop();  // 6 > 4: leaves, and flower 0 opens (bound 1)
  EXPECT_TRUE(LeafShown(*tree));
  EXPECT_EQ(OpenFlowers(*tree), 1);
}

TEST_F(TreeTest, TwoTreesEachCountEveryDropAndOpenTheirOwnFlowers) {
  game::Tree* a = AddTree(1);
  game::Tree* b = AddTree(2);
  Frames(1);
  a->Config(1, 3);  // leaves at drop 2, its flower at drop 4
  b->Config(0, 2);  // leaves at drop 1, flowers at drops 1 and 2
  int controllerSide = 0;
  bus().Subscribe<game::SignalWaterDrop>(listener, [&] { ++controllerSide; });
  // Tree b needs 2 / 2 = 1 drop per flower and is finished here, which gives the first tree
  // signal. Tree a has just shown its leaves and holds 1 of the 3 drops its flower needs.
  Drop(2);
  EXPECT_EQ(a->dropCount(), 2);
  EXPECT_EQ(b->dropCount(), 2);
  EXPECT_EQ(controllerSide, 2);
  EXPECT_EQ(OpenFlowers(*a), 0);
  EXPECT_EQ(OpenFlowers(*b), 2);
  EXPECT_EQ(treeSignals, 1);
  Drop(2);
  EXPECT_EQ(OpenFlowers(*a), 1);
  EXPECT_EQ(treeSignals, 2);
}

TEST_F(TreeTest, TheLastFlowersSignalReachesEverySubscriberBeforeTheTreeSignal) {
  game::Tree* tree = AddTree(3);
  std::vector<std::string> heard;
  bus().Subscribe<game::SignalFlowerBlossom>(listener, [&] { heard.push_back("flower A"); });
  bus().Subscribe<game::SignalTreeBlossom>(listener, [&] { heard.push_back("tree"); });
  bus().Subscribe<game::SignalFlowerBlossom>(listener, [&] { heard.push_back("flower B"); });
  Frames(1);
  // The tree handler was subscribed between the two flower handlers, so subscription order alone
  // would not give the expected list. With one flower per drop, two drops leave just the last
  // flower, and clearing the list keeps the signals of the third drop alone.
  tree->Config(0, 0);
  Drop(2);
  heard.clear();
  Drop();
  EXPECT_EQ(heard, (std::vector<std::string>{"flower A", "flower B", "tree"}));
}

TEST_F(TreeTest, LeavesGrowWithinASecondAndFlowersToHalfSizeInOne) {
  game::Tree* tree = AddTree(1);
  Frames(1);
  tree->Config(0, 5);
  Drop();
  GameObject* leaf = tree->leafs.front().get();
  GameObject* flower = tree->flowers.front().get();
  EXPECT_TRUE(leaf->activeSelf());
  EXPECT_EQ(leaf->transform().localScale(), (Vec3{0, 0, 1}));  // the tween starts from the current scale
  Frames(1);
  const Vec3 early = leaf->transform().localScale();
  EXPECT_GT(early.x, 0.0f);
  EXPECT_LT(early.x, 1.0f);
  RunFor(1.0);
  EXPECT_EQ(leaf->transform().localScale(), (Vec3{1, 1, 1}));

  Drop(4);  // flowerBound 5: the fifth flower drop opens it
  ASSERT_TRUE(flower->activeSelf());
  RunFor(0.5);
  EXPECT_LT(flower->transform().localScale().x, 0.5f);
  // Together with the 0.5 s above this makes 1.01 s, just past the one-second growth. The end size
  // must be exact, with z left at 1.
  RunFor(0.51);
  EXPECT_EQ(flower->transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
}

TEST_F(TreeTest, LeafGrowthRepeatsExactlyInAFreshScene) {
  auto growLeaf = [this] {
    engine.ResetActiveScene("Trees");
    engine.activeScene().CreateObject("Installer")->AddComponent<game::GameInstaller>();
    game::Tree* tree = AddTree(1);
    Frames(1);
    tree->Config(0, 5);
    Fire<game::SignalWaterDrop>();
    // Six frames are a tenth of a second. The scale is read this early because a fully grown leaf
    // has size 1 in any run and would prove nothing.
    Frames(6);
    return tree->leafs.front()->transform().localScale().x;
  };
  const float first = growLeaf();
  EXPECT_EQ(growLeaf(), first);
}

class BlossomEffectTest : public TreeTest, public ::testing::WithParamInterface<int> {
 protected:
  // The glow starts transparent and the sparkles inactive, the state a tree without the effect
  // must still show at the end.
  game::BlossomEffect* AddEffect() {
    GameObject* image = engine.activeScene().CreateObject("Glow");
    auto* renderer = image->AddComponent<bloom::SpriteRenderer>();
    renderer->color.a = 0;
    GameObject* particles = engine.activeScene().CreateObject("Sparkles");
    particles->SetActive(false);
    auto* effect = engine.activeScene().CreateObject("Effect")->AddComponent<game::BlossomEffect>();
    effect->blowImage = renderer;
    effect->particles = particles;
    return effect;
  }
};

// With flowersForEffect 3: a tree of 3 flowers plays the effect, one of 4 does not.
TEST_P(BlossomEffectTest, PlaysOnlyAtExactlyTheFlowerCount) {
  const int flowers = GetParam();
  game::Tree* tree = AddTree(flowers);
  game::BlossomEffect* effect = AddEffect();
  Frames(1);
  tree->Config(0, 0);
  Drop(flowers);
  ASSERT_EQ(treeSignals, 1);
  EXPECT_EQ(effect->countFlowers(), flowers);
  // The count must match exactly. The tree of four passes three flowers on its way, but the effect
  // has counted 4 when the tree signal comes, so nothing plays.
  const bool plays = flowers == effect->flowersForEffect;

  // A quarter of a second falls inside the fade, while the sparkles still wait. At 0.55 s the glow
  // is opaque and the sparkles are on.
  RunFor(0.25);
  const float halfway = effect->blowImage->color.a;
  EXPECT_FALSE(effect->particles->activeSelf());
  RunFor(0.3);
  EXPECT_EQ(effect->blowImage->color.a, plays ? 1.0f : 0.0f);
  EXPECT_EQ(effect->particles->activeSelf(), plays);
  if (plays) {
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(FlowerCounts, BlossomEffectTest, ::testing::Values(3, 4));

// The game's own tree template, twice in one level: the flowers of both trees
// are long past three when either blossoms fully, yet each shows its effect.
TEST_F(TreeTest, EachOfTwoContentTreesShowsItsOwnFullBlossomEffect) {
  // A failed ASSERT leaves the test at once, and the destructor restores the content root on that
  // path too. The guard reads the old root when it is made, so it must come before SetContentRoot.
  struct ContentRootGuard {
    std::filesystem::path previous = bloom::Resources::ContentRoot();
    ~ContentRootGuard() { bloom::Resources::SetContentRoot(previous); }
  } guard;
  bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
  auto source = bloom::Resources::Load<bloom::ObjectTemplate>("Prefabs/Level/Tree");
  ASSERT_TRUE(source);
  std::vector<game::Tree*> trees;
  for (int i = 0; i < 2; ++i) {
    GameObject* o = engine.activeScene().Instantiate(*source);
    ASSERT_TRUE(o);
    trees.push_back(o->GetComponent<game::Tree>());
  }
  Frames(1);
  for (game::Tree* tree : trees) tree->Config(0, 0);  // one flower of each tree per drop
  // Both trees hear each drop, so four flowers are open after two drops and six after three. A
  // count shared by both trees would have passed 3 before either blossomed fully.
  Drop(3);
  ASSERT_EQ(treeSignals, 2);
  RunFor(0.6);
  for (game::Tree* tree : trees) {
    GameObject* glow = tree->gameObject().FindChild("Glow");
    GameObject* sparkles = tree->gameObject().FindChild("Sparkles");
    ASSERT_TRUE(glow && sparkles);
    EXPECT_EQ(glow->GetComponent<bloom::SpriteRenderer>()->color.a, 1.0f);
    EXPECT_TRUE(sparkles->activeSelf());
  }
}

}  // namespace
}  // namespace playtest

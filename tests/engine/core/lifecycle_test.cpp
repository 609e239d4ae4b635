// Component hooks in the order of the frame, activation, and removal with
// handles that read as empty.

#include <gmock/gmock.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using HookOrderTest = EngineTest;

// Follows one component through its whole life, emptying the journal after each stage so that
// every expectation lists only the hooks of that stage. Awake and OnEnable run inside MakeProbe;
// Start waits for the first frame.
TEST_F(HookOrderTest, WholeLifeOfOneComponent) {
  Probe* a = MakeProbe("A");
  EXPECT_THAT(TakeJournal(), ElementsAre("A:Awake", "A:OnEnable"));
  RunFrames(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("A:Start", "A:Update", "A:Update"));
  a->gameObject().SetActive(false);
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("A:OnDisable"));
  a->gameObject().SetActive(true);
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("A:OnEnable", "A:Update"));  // Awake and Start run once
  // The object is active again here, so its removal runs OnDisable before OnDestroy.
  DestroyImmediate(&a->gameObject());
  EXPECT_THAT(TakeJournal(), ElementsAre("A:OnDisable", "A:OnDestroy"));
}

// The starts of a frame include components added while they are running. Tree and Leaf wake inside
// Loader's Start, but their own Starts wait until it has returned, and all three Starts come
// before the first Update.
TEST_F(HookOrderTest, StartsOfComponentsCreatedDuringStartRunAfterItReturnsAndBeforeAnyUpdate) {
  // A loader that builds two objects inside its own Start, as a level loader does.
  MakeProbe("Loader", {.start = [this](Probe&) {
              GameObject* tree = scene().CreateObject("Tree");
              tree->AddComponent<Probe>("Tree");
              MakeProbe("Leaf", {}, tree);
              Journal().push_back("Loader:StartReturns");
            }});
  // Drops Loader's own Awake and OnEnable, so the expected list begins with its Start.
  TakeJournal();
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("Loader:Start", "Tree:Awake", "Tree:OnEnable", "Leaf:Awake",
                                         "Leaf:OnEnable", "Loader:StartReturns", "Tree:Start", "Leaf:Start",
                                         "Loader:Update", "Tree:Update", "Leaf:Update"));
}

// Late is made when the starts of that frame are already done. It wakes at once, but must not get
// an Update before its Start, so both wait for the second frame.
TEST_F(HookOrderTest, ComponentCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  bool made = false;
  MakeProbe("Spawner", {.update = [this, &made](Probe&) {
              // The flag limits this to one Late, as the hook runs again in the second frame.
              if (!made) MakeProbe("Late");
              made = true;
            }});
  TakeJournal();
  RunFrames(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("Spawner:Start", "Spawner:Update", "Late:Awake", "Late:OnEnable",
                                         "Late:Start", "Spawner:Update", "Late:Update"));
}

// Child's component is added first, yet Parent's wakes first: activation walks down the hierarchy
// and finishes Awake and OnEnable of one component before going on to the next.
TEST_F(HookOrderTest, ComponentsOnInactiveObjectsWakeOnFirstActivation) {
  GameObject* parent = scene().CreateObject("Parent");
  parent->SetActive(false);
  GameObject* child = scene().CreateObject("Child", parent);
  child->AddComponent<Probe>("Child");
  parent->AddComponent<Probe>("Parent");
  RunFrames(2);
  EXPECT_THAT(TakeJournal(), IsEmpty());
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own switch is still on; it is inactive only through its parent.
  EXPECT_TRUE(child->activeSelf());

  parent->SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("Parent:Awake", "Parent:OnEnable", "Child:Awake", "Child:OnEnable"));
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("Parent:Start", "Child:Start", "Parent:Update", "Child:Update"));
}

// The component list shrinks while activation is walking it, and the walk must neither skip Stayer
// nor use the removed entry. Leaver was never enabled, so it gets OnDestroy without OnDisable.
TEST_F(HookOrderTest, AComponentRemovingItselfInAwakeLetsTheNextOneOnItsObjectWake) {
  GameObject* o = scene().CreateObject("Shared");
  // Both components must be in place before the first Awake. On an active object Leaver would wake
  // and go inside its own AddComponent, before Stayer existed.
  o->SetActive(false);
  o->AddComponent<Probe>("Leaver",
                         ProbeHooks{.awake = [](Probe& p) { Engine::Current().DestroyImmediate(&p); }});
  o->AddComponent<Probe>("Stayer");
  o->SetActive(true);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("Leaver:Awake", "Leaver:OnDestroy", "Stayer:Awake", "Stayer:OnEnable"));
  EXPECT_EQ(o->components().size(), 1u);
}

// Awake depends only on the object being active, while OnEnable, Start and Update also need the
// component to be enabled.
TEST_F(HookOrderTest, DisabledComponentWakesButNeitherEnablesNorStartsUntilEnabled) {
  GameObject* o = scene().CreateObject("O");
  // Gives the test time to disable the component before it wakes; on an active object AddComponent
  // would run OnEnable straight away.
  o->SetActive(false);
  Probe* p = o->AddComponent<Probe>("P");
  p->SetEnabled(false);
  o->SetActive(true);
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("P:Awake"));
  EXPECT_FALSE(p->isActiveAndEnabled());

  p->SetEnabled(true);
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("P:OnEnable", "P:Start", "P:Update"));
  p->SetEnabled(false);
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("P:OnDisable"));
}

// A Start still owed is held back while the component is disabled. The first frame adds nothing to
// the journal, and the Start comes once, in the first frame after enabling.
TEST_F(HookOrderTest, ComponentEnabledThenDisabledBeforeTheFrameNeverStarts) {
  Probe* p = MakeProbe("P");
  p->SetEnabled(false);
  RunFrames();
  p->SetEnabled(true);
  RunFrames();
  EXPECT_THAT(TakeJournal(),
              ElementsAre("P:Awake", "P:OnEnable", "P:OnDisable", "P:OnEnable", "P:Start", "P:Update"));
}

// Enabling again puts A at the end of the update order, so A, B, C becomes B, C, A. Code that
// relies on creation order breaks after such a toggle.
TEST_F(HookOrderTest, UpdatesRunInTheOrderComponentsWereEnabled) {
  Probe* a = MakeProbe("A");
  MakeProbe("B");
  MakeProbe("C");
  RunFrames();
  a->SetEnabled(false);
  a->SetEnabled(true);
  TakeJournal();
  RunFrames();
  EXPECT_THAT(TakeJournal(), ElementsAre("B:Update", "C:Update", "A:Update"));
}

// The component on the inactive object never woke, so it gets no quit hook, and the second Quit
// does nothing. Two components and two calls therefore still count 1.
TEST_F(HookOrderTest, QuitHooksRunOnceForWokenComponents) {
  struct Quitter : Component {
    int* calls;
    explicit Quitter(int* c) : calls(c) {}
    void OnApplicationQuit() override { ++*calls; }
  };
  int calls = 0;
  scene().CreateObject("Awake")->AddComponent<Quitter>(&calls);
  GameObject* asleep = scene().CreateObject("Asleep");
  asleep->SetActive(false);
  asleep->AddComponent<Quitter>(&calls);
  engine.Quit();
  engine.Quit();
  EXPECT_EQ(calls, 1);
}

// ---- removal ------------------------------------------------------------------

struct Tree {
  // Handles rather than raw pointers, so that a test can ask after a removal whether each target
  // is gone.
  Handle<GameObject> root, child;
  Handle<Probe> rootProbe, childProbe;
};

class RemovalTest : public EngineTest {
 protected:
  // Runs one frame and empties the journal, so that Awake, OnEnable, Start and the first Update
  // are out of the way and the tests see only what follows.
  Tree MakeTree() {
    Probe* r = MakeProbe("Root");
    Probe* c = MakeProbe("Child", {}, &r->gameObject());
    RunFrames();
    TakeJournal();
    return {&r->gameObject(), &c->gameObject(), r, c};
  }
  static void ExpectAllEmpty(const Tree& t) {
    EXPECT_FALSE(t.root);
    EXPECT_FALSE(t.child);
    EXPECT_FALSE(t.rootProbe);
    EXPECT_FALSE(t.childProbe);
  }
};

// Removal makes two passes over the tree, children before parents in each: every OnDisable comes
// before the first OnDestroy. The frame afterwards shows that no removed component is still
// updated.
TEST_F(RemovalTest, DestroyImmediateEmptiesHandlesAtOnceAndRunsHooksOfChildren) {
  Tree t = MakeTree();
  engine.DestroyImmediate(t.root.get());
  ExpectAllEmpty(t);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("Child:OnDisable", "Root:OnDisable", "Child:OnDestroy", "Root:OnDestroy"));
  EXPECT_THAT(scene().roots(), IsEmpty());
  RunFrames();
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

// Killer is enabled last, so its Update follows those of Root and Child. The removal hooks come
// after all updates of that frame, in the same order as for an immediate removal.
TEST_F(RemovalTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  Tree t = MakeTree();
  bool aliveDuringFrame = false;
  MakeProbe("Killer", {.update = [&](Probe&) {
              if (t.root) engine.Destroy(t.root.get());
            }});
  t.childProbe->hooks.update = [&](Probe&) { aliveDuringFrame = static_cast<bool>(t.root); };
  RunFrames();
  ExpectAllEmpty(t);
  EXPECT_TRUE(aliveDuringFrame);
  EXPECT_THAT(TakeJournal(), ElementsAre("Killer:Awake", "Killer:OnEnable", "Killer:Start", "Root:Update",
                                         "Child:Update", "Killer:Update", "Child:OnDisable", "Root:OnDisable",
                                         "Child:OnDestroy", "Root:OnDestroy"));
}

// The removed child must also leave its parent's list of children, or the parent would keep a
// pointer to a dead object.
TEST_F(RemovalTest, DestroyingAChildLeavesTheParent) {
  Tree t = MakeTree();
  engine.Destroy(t.child.get());
  RunFrames();
  EXPECT_TRUE(t.root);
  EXPECT_FALSE(t.child);
  EXPECT_THAT(t.root->children(), IsEmpty());
}

// Covers both ways of removing a single component. The immediate one empties the handle inside the
// call; the deferred one leaves the component live for one more Update. Neither takes the object
// or its other components along.
TEST_F(RemovalTest, RemovingOneComponentAtOnceOrAtTheEndOfTheFrame) {
  Tree t = MakeTree();
  Handle<Body> body = t.root->AddComponent<Body>();
  engine.DestroyImmediate(t.rootProbe.get());
  EXPECT_FALSE(t.rootProbe);
  EXPECT_THAT(TakeJournal(), ElementsAre("Root:OnDisable", "Root:OnDestroy"));
  EXPECT_EQ(t.root->GetComponent<Probe>(), nullptr);

  engine.Destroy(t.childProbe.get());
  EXPECT_TRUE(t.childProbe);
  RunFrames();
  EXPECT_FALSE(t.childProbe);
  EXPECT_THAT(TakeJournal(), ElementsAre("Child:Update", "Child:OnDisable", "Child:OnDestroy"));
  EXPECT_TRUE(t.root && t.child && body);
}

TEST_F(RemovalTest, ObjectDestroyingItselfInsideItsOwnHooks) {
  // Each one removes its own object from inside a hook; nothing may touch freed memory.
  MakeProbe("InAwake", {.awake = [](Probe& p) { DestroyImmediate(&p.gameObject()); }});
  MakeProbe("InStart", {.start = [](Probe& p) { DestroyImmediate(&p.gameObject()); }});
  MakeProbe("InUpdate", {.update = [](Probe& p) { DestroyImmediate(&p.gameObject()); }});
  // The object goes while SetActive is still running on it, so that call must not touch its
  // members once the hook has returned.
  MakeProbe("InDisable", {.disable = [](Probe& p) { DestroyImmediate(&p.gameObject()); }})
      ->gameObject()
      .SetActive(false);
  // InStart goes before the updates of the first frame and never gets one. InUpdate gets exactly
  // one, and the second frame would show a leftover entry.
  RunFrames(2);
  EXPECT_THAT(scene().roots(), IsEmpty());
  std::vector<std::string> log = TakeJournal();
  EXPECT_EQ(std::count(log.begin(), log.end(), "InUpdate:Update"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "InStart:Update"), 0);
}

// Leader's OnDestroy asks for another removal while the removals of the frame are being carried
// out. That request has to be served in the same pass, not left for the next frame.
TEST_F(RemovalTest, ObjectsDestroyedFromOnDestroyAtTheEndOfTheFrameGoInTheSameFrame) {
  Handle<GameObject> follower = &MakeProbe("Follower")->gameObject();
  Probe* leader = MakeProbe("Leader", {.destroy = [follower](Probe&) { Destroy(follower.get()); }});
  RunFrames();
  engine.Destroy(&leader->gameObject());
  RunFrames();
  EXPECT_FALSE(follower);
}

TEST_F(RemovalTest, ObjectsMadeDuringTheirParentsRemovalDoNotOutliveIt) {
  // A child created (and enabled) from OnDestroy must not be left in the frame's update list.
  Probe* root =
      MakeProbe("Root", {.destroy = [this](Probe& p) { MakeProbe("Orphan", {}, &p.gameObject()); }});
  RunFrames();
  engine.DestroyImmediate(&root->gameObject());
  // An orphan left in the update list would write its Update in one of these frames.
  RunFrames(2);
  std::vector<std::string> log = TakeJournal();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Orphan:Update"), 0);
}

// Tries the three ways of joining an object: reparenting, creating a child and adding a component.
// Each is refused with one error, which makes the count of 3.
TEST_F(RemovalTest, NothingJoinsARemovedObject) {
  // Whatever joined it would be freed with it while its own handles still read live.
  Tree t = MakeTree();
  Handle<GameObject> other = scene().CreateObject("Other");
  // Taken before the removal, because the handle reads empty afterwards. The calls below still
  // reach the object through this pointer, so its memory has to outlast DestroyImmediate.
  GameObject* doomed = t.root.get();
  engine.DestroyImmediate(doomed);
  LogCapture log;
  other->SetParent(doomed);
  EXPECT_EQ(other->parent(), nullptr);
  // The object is still made, but as a root; only the link to the parent is refused. AddComponent
  // below yields nothing at all.
  Handle<GameObject> made = scene().CreateObject("Made", doomed);
  EXPECT_EQ(made->parent(), nullptr);
  Handle<Probe> added = doomed->AddComponent<Probe>("Added");
  EXPECT_FALSE(added);
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  RunFrames();
  ASSERT_TRUE(other && made);
  EXPECT_TRUE(other->activeInHierarchy());
}

// Both creating calls go through the active scene, yet the parent's scene decides where the new
// object lives. Otherwise the reset below would remove a child whose parent stays.
TEST_F(RemovalTest, ObjectMadeUnderAParentLivesInTheParentsScene) {
  GameObject* kept = scene().CreateObject("Kept");
  engine.DontDestroyOnLoad(*kept);
  GameObject* child = scene().CreateObject("Child", kept);
  EXPECT_EQ(&child->scene(), &engine.persistentScene());
  child->AddComponent<Probe>("Child");
  GameObject* built = scene().BuildFromJson(nlohmann::json::parse(R"({"name": "Built"})"), "inline", kept);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(&built->scene(), &engine.persistentScene());
  engine.ResetActiveScene("Next");
  RunFrames();
  EXPECT_THAT(TakeJournal(), ::testing::Contains("Child:Update"));
}

// A reset takes effect inside the call, without a frame, and runs the same hooks in the same order
// as DestroyImmediate on the root.
TEST_F(RemovalTest, SceneResetRemovesEveryObject) {
  Tree t = MakeTree();
  engine.ResetActiveScene("Fresh");
  ExpectAllEmpty(t);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("Child:OnDisable", "Root:OnDisable", "Child:OnDestroy", "Root:OnDestroy"));
}

}  // namespace
}  // namespace bloom::test

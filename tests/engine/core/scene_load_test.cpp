// Scene loads by name at the end of the frame, objects that survive them, and
// objects moved between the active and the persistent scene.

#include <gmock/gmock.h>

#include <algorithm>

#include "engine/core/scene.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Survives scene loads from its Awake on, as a music player does, and keeps a
// routine and a delayed call going across them.
class Keeper : public Probe {
 public:
  // Steps taken by Tick; a gap across a load would show here as a lower count.
  int ticks = 0;
  // Moves the object to the persistent scene while the load that created it is still going on.
  void Awake() override {
    Probe::Awake();
    Engine::Current().DontDestroyOnLoad(gameObject());
  }
  // The first step of Tick runs inside this call, so ticks is 1 before the first Update. The
  // delayed call falls due 30 frames later.
  void Start() override {
    Probe::Start();
    StartRoutine(Tick());
    Invoke("Ping", 0.5f);
  }

 private:
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
};

class SceneLoadTest : public EngineTest {
 protected:
  // The registry is shared by the whole process, while the fixture is built anew for each test;
  // the static flag keeps the kind and its method from being registered twice. The scene files are
  // written every time.
  SceneLoadTest() {
    static bool registered = false;
    if (!registered) {
      ComponentRegistry::Get().Register<Keeper>("Keeper");
      ComponentRegistry::Get().RegisterMethod<Keeper>("Ping", &Keeper::Ping);
      registered = true;
    }
    content.Write("Scenes/Start.json", R"({"objects": [
      {"name": "Music", "tag": "Music", "components": [{"type": "Keeper", "label": "Keeper"}]},
      {"name": "Menu", "components": [{"type": "Probe", "label": "Menu"}]}]})");
    content.Write("Scenes/Play.json", R"({"objects": [
      {"name": "Level", "components": [{"type": "Probe", "label": "Level"}],
       "children": [{"name": "Ground", "tag": "LevelFigure"}]}]})");
  }
  static int Count(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
  TempContent content;
};

TEST_F(SceneLoadTest, SurvivingObjectKeepsItsUpdatesRoutinesAndDelayedCallsAcrossALoad) {
  ASSERT_TRUE(engine.LoadSceneNow("Start"));
  // Moving to the persistent scene is no disable/enable.
  EXPECT_THAT(TakeJournal(), ElementsAre("Keeper:Awake", "Keeper:OnEnable", "Menu:Awake", "Menu:OnEnable"));
  Handle<Keeper> keeper = engine.FindObjectOfType<Keeper>();
  ASSERT_TRUE(keeper);
  EXPECT_EQ(&keeper->gameObject().scene(), &engine.persistentScene());
  // Menu is the first root, since Music left this scene in Keeper's Awake.
  Handle<Probe> menu = scene().roots().at(0)->GetComponent<Probe>();
  RunFrames();
  EXPECT_EQ(keeper->ticks, 1);

  engine.LoadScene("Play");
  EXPECT_EQ(scene().name(), "Start");  // deferred to the end of the frame
  TakeJournal();
  RunFrames();
  EXPECT_EQ(scene().name(), "Play");
  EXPECT_FALSE(menu);
  ASSERT_TRUE(keeper);
  std::vector<std::string> log = TakeJournal();
  EXPECT_EQ(Count(log, "Menu:OnDestroy"), 1);
  EXPECT_EQ(Count(log, "Keeper:OnDisable"), 0);
  EXPECT_EQ(Count(log, "Level:Awake"), 1);

  RunFrames(40);
  log = TakeJournal();
  // One step in the first frame, one in the frame of the load and 40 afterwards make 42. The
  // delayed call of 0.5 s, made in the first frame, falls within these 40 frames and fires once.
  EXPECT_EQ(keeper->ticks, 42);
  EXPECT_EQ(Count(log, "Keeper:Update"), 40);
  EXPECT_EQ(Count(log, "Keeper:Ping"), 1);
  EXPECT_THAT(engine.FindObjectsWithTag("Music"), ElementsAre(&keeper->gameObject()));
  EXPECT_EQ(engine.FindObjectsWithTag("LevelFigure").size(), 1u);
}

// Two loads follow each other with no frame between them, so Keeper still waits for its Start when
// its first scene goes. That pending Start has to survive along with the object, and it runs only
// once.
TEST_F(SceneLoadTest, SurvivorThatHasNotStartedYetStartsAfterAnImmediateLoad) {
  ASSERT_TRUE(engine.LoadSceneNow("Start"));
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  TakeJournal();
  RunFrames();
  std::vector<std::string> log = TakeJournal();
  EXPECT_EQ(Count(log, "Keeper:Start"), 1);
  EXPECT_EQ(Count(log, "Keeper:Update"), 1);
}

// Changes its object's scene from inside a resumed step, while the engine is working through the
// routines.
Routine KeepSelfThenCount(Component* self, int* steps) {
  ++*steps;
  co_await NextFrame();
  Engine::Current().DontDestroyOnLoad(self->gameObject());
  for (;;) {
    ++*steps;
    co_await NextFrame();
  }
}

// The steps are 1 at the start and 2 after the first frame. Each of the next three frames, the one
// with the load included, adds one, which gives 5.
TEST_F(SceneLoadTest, RoutineThatMakesItsObjectSurviveGoesOnAfterTheLoad) {
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  Probe* p = MakeProbe("Late");
  int steps = 0;
  p->StartRoutine(KeepSelfThenCount(p, &steps));
  RunFrames();
  EXPECT_EQ(steps, 2);
  engine.LoadScene("Play");
  RunFrames(3);
  EXPECT_EQ(steps, 5);
}

// Replacing the scene at once would remove Button while its own Update is running. The call
// therefore returns true and logs a warning with the scene's name, but the switch waits for the
// end of the frame.
TEST_F(SceneLoadTest, ImmediateLoadAskedForDuringAFrameWaitsForTheFrameToEnd) {
  ASSERT_TRUE(engine.LoadSceneNow("Start"));
  bool loaded = false;
  std::string sceneAfterCall;
  MakeProbe("Button", {.update = [&](Probe&) {
              if (loaded) return;
              loaded = engine.LoadSceneNow("Play");
              sceneAfterCall = scene().name();
            }});
  LogCapture log;
  RunFrames();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(sceneAfterCall, "Start");
  EXPECT_EQ(scene().name(), "Play");
  EXPECT_EQ(log.Count(LogLevel::Warning, "Play"), 1);
}

// Covers a file that does not exist, JSON cut off in the middle and valid JSON without the objects
// list. The current scene may be given up only once the new one has proved readable.
TEST_F(SceneLoadTest, LoadOfAMissingOrBrokenSceneKeepsTheCurrentOne) {
  content.Write("Scenes/Broken.json", R"({"objects": [ {"name": )");
  content.Write("Scenes/NoList.json", R"({"things": []})");
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  for (const char* name : {"Missing", "Broken", "NoList"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    engine.LoadScene(name);
    RunFrames();
    EXPECT_EQ(scene().name(), "Play");
    // Level is still the only root, so a failed load has left no objects of its own behind.
    EXPECT_EQ(scene().roots().size(), 1u);
    EXPECT_GE(log.Count(LogLevel::Error, name), 1);
  }
}

// A refers to B, which comes later in the file, so references can be resolved only after all roots
// have been built. The paths start at the roots of the scene, as B/Inner does.
TEST_F(SceneLoadTest, ReferencesBetweenRootsOfASceneResolveAndObjectsWakeAsRoots) {
  content.Write("Scenes/Linked.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Linker", "target": "B/Inner", "targets": ["A", "B"]}]},
    {"name": "B", "children": [{"name": "Inner", "components": [{"type": "Body"}]}]}]})");
  ASSERT_TRUE(engine.LoadSceneNow("Linked"));
  ASSERT_EQ(scene().roots().size(), 2u);
  GameObject* a = scene().roots()[0];
  GameObject* b = scene().roots()[1];
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(a->path(), "A");
  auto* linker = a->GetComponent<Linker>();
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker->target.get(), b->FindChild("Inner"));
  ASSERT_EQ(linker->targets.size(), 2u);
  EXPECT_EQ(linker->targets[0].get(), a);
  EXPECT_EQ(linker->targets[1].get(), b);
}

// W comes before L in the file, yet its Awake already finds L by tag. Hooks must therefore wait
// until the whole scene has been built.
TEST_F(SceneLoadTest, AwakeOfASceneObjectSeesItAsARootWithEverySceneObjectFindable) {
  // Probes from content carry no actions; this kind looks around in its Awake.
  class RootWatcher : public Component {
   public:
    void Awake() override {
      Journal().push_back(gameObject().parent() ? "has parent" : "root");
      Journal().push_back("tagged:" + std::to_string(Engine::Current().FindObjectsWithTag("Late").size()));
    }
  };
  ComponentRegistry::Get().Register<RootWatcher>("RootWatcher");
  content.Write("Scenes/Watch.json", R"({"objects": [
    {"name": "W", "components": [{"type": "RootWatcher"}]}, {"name": "L", "tag": "Late"}]})");
  ASSERT_TRUE(engine.LoadSceneNow("Watch"));
  EXPECT_THAT(TakeJournal(), ElementsAre("root", "tagged:1"));
}

TEST_F(SceneLoadTest, ObjectReparentedAcrossScenesFollowsItsNewScene) {
  ASSERT_TRUE(engine.LoadSceneNow("Start"));
  GameObject* music = &engine.FindObjectOfType<Keeper>()->gameObject();
  // Into the persistent scene: survives the load and keeps updating.
  Probe* rescued = MakeProbe("Rescued");
  // The new parent lives in the persistent scene, so Rescued moves there with it.
  rescued->gameObject().SetParent(music);
  // Out of it: goes with the scene it joined.
  Probe* stray = engine.persistentScene().CreateObject("Stray", music)->AddComponent<Probe>("Stray");
  // The first root is Menu here, as both Music and Rescued have left the active scene.
  stray->gameObject().SetParent(scene().roots().at(0));
  // The load frees one of the two probes, so only handles can be asked afterwards which one is
  // left.
  Handle<Probe> rescuedHandle = rescued, strayHandle = stray;
  RunFrames();
  engine.LoadScene("Play");
  RunFrames();
  EXPECT_TRUE(rescuedHandle);
  EXPECT_FALSE(strayHandle);
  TakeJournal();
  RunFrames(2);
  std::vector<std::string> log = TakeJournal();
  EXPECT_EQ(Count(log, "Rescued:Update"), 2);
  EXPECT_EQ(Count(log, "Stray:Update"), 0);
}

}  // namespace
}  // namespace bloom::test

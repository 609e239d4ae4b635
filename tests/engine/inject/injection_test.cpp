// Scene composition: installers fill the scene's container before anything
// wakes, and every component holding a bus receives it before its Awake,
// whether it is placed in the scene or copied from a template later.

#include "engine/inject/injection.h"

#include <gmock/gmock.h>

#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "tests/engine/core/core_test_support.h"

namespace bloom::test {
namespace {

struct Ping {};

class PingInstaller : public MonoInstaller {
 public:
  void InstallBindings(SceneContainer& container) override {
    container.InstallSignalBus().DeclareSignal<Ping>();
  }
};

// Notes the bus it had when it woke, and counts pings once started.
class BusUser : public Component, public HoldsSignalBus {
 public:
  SignalBus* busInAwake = nullptr;
  int pings = 0;
  void Awake() override { busInAwake = signalBus.get(); }
  void Start() override {
    if (signalBus) signalBus->Subscribe<Ping>(*this, [this] { ++pings; });
  }
};

// Copies a template from inside its Start, as the level loader does.
class Spawner : public Component {
 public:
  void Start() override {
    if (TemplateRef t = Resources::Load<ObjectTemplate>("Prefabs/User")) gameObject().scene().Instantiate(*t);
  }
};

class InjectionTest : public EngineTest {
 protected:
  InjectionTest() {
    engine.AddModule<InjectModule>();
    static bool registered = false;
    if (!registered) {
      auto& registry = ComponentRegistry::Get();
      registry.Register<PingInstaller>("PingInstaller");
      registry.Register<BusUser>("BusUser");
      registry.Register<Spawner>("Spawner");
      registered = true;
    }
    // The user comes before the installer: order in the file must not matter.
    content.Write("Scenes/Play.json", R"({"objects": [
      {"name": "Early", "components": [{"type": "BusUser"}]},
      {"name": "Installer", "components": [{"type": "PingInstaller"}]},
      {"name": "Loader", "components": [{"type": "Spawner"}]}]})");
    content.Write("Scenes/Bare.json",
                  R"({"objects": [{"name": "Early", "components": [{"type": "BusUser"}]}]})");
    content.Write("Prefabs/User.json", R"({"name": "User", "components": [{"type": "BusUser"}],
      "children": [{"name": "Inner", "components": [{"type": "BusUser"}]}]})");
  }
  SignalBus* SceneBus() {
    SceneContainer* container = InjectModule::ContainerOf(scene());
    return container ? container->bus().get() : nullptr;
  }
  TempContent content;
};

TEST_F(InjectionTest, PlacedAndLaterCopiedComponentsGetTheSceneBusBeforeAwake) {
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  SignalBus* bus = SceneBus();
  ASSERT_NE(bus, nullptr);
  EXPECT_TRUE(bus->IsDeclared<Ping>());
  EXPECT_EQ(scene().roots().at(0)->GetComponent<BusUser>()->busInAwake, bus);

  RunFrames();  // the loader's Start copies the template
  std::vector<BusUser*> users = engine.FindObjectsOfType<BusUser>();
  ASSERT_EQ(users.size(), 3u);
  for (BusUser* u : users) EXPECT_EQ(u->busInAwake, bus) << u->gameObject().path();

  RunFrames();
  bus->Fire<Ping>();
  for (BusUser* u : users) EXPECT_EQ(u->pings, 1) << u->gameObject().path();
}

TEST_F(InjectionTest, DestroyedSubscriberIsNeverCalledAgain) {
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  RunFrames(2);  // the template copy starts and subscribes too
  SignalBus* bus = SceneBus();
  ASSERT_NE(bus, nullptr);
  ASSERT_EQ(bus->SubscriberCount<Ping>(), 3u);
  GameObject* copy = scene().roots().back();
  ASSERT_EQ(copy->name(), "User");
  engine.Destroy(copy);
  RunFrames();  // the copy and its child are removed and their memory freed

  bus->Fire<Ping>();
  EXPECT_EQ(bus->SubscriberCount<Ping>(), 1u);
  std::vector<BusUser*> users = engine.FindObjectsOfType<BusUser>();
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0]->pings, 1);
}

TEST_F(InjectionTest, ComponentAddedByCodeGetsTheBusBeforeAwake) {
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  auto* user = scene().CreateObject("Made")->AddComponent<BusUser>();
  EXPECT_EQ(user->busInAwake, SceneBus());
  EXPECT_NE(user->busInAwake, nullptr);
}

TEST_F(InjectionTest, SceneWithoutAnInstallerHandsOutNoBus) {
  ASSERT_TRUE(engine.LoadSceneNow("Bare"));
  EXPECT_EQ(SceneBus(), nullptr);
  EXPECT_EQ(scene().roots().at(0)->GetComponent<BusUser>()->busInAwake, nullptr);
  EXPECT_NO_THROW(RunFrames());
}

TEST_F(InjectionTest, ReloadedSceneGetsAFreshBus) {
  ASSERT_TRUE(engine.LoadSceneNow("Play"));
  std::shared_ptr<SignalBus> old = InjectModule::ContainerOf(scene())->bus();
  RunFrames();
  engine.LoadScene("Play");
  RunFrames();
  ASSERT_NE(SceneBus(), nullptr);
  EXPECT_NE(SceneBus(), old.get());
  EXPECT_EQ(scene().roots().at(0)->GetComponent<BusUser>()->busInAwake, SceneBus());
}

}  // namespace
}  // namespace bloom::test

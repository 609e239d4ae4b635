// The analytics controller: the player id from the wall clock, the events of
// a start, of levels and of quitting, with their parameters and log lines,
// and the one controller that lives for the whole run.

#include "game/services/analytics_controller.h"

#include <gmock/gmock.h>

#include <chrono>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/progress/player_data.h"
#include "game/services/attribution_controller.h"
#include "tests/game/services/services_test_support.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kId2020 = 315532800;  // 3652 days of 86400 s

MATCHER_P2(EventIs, name, params, "") { return arg.name == name && arg.params == params; }

std::vector<EventParam> IdAndLevel(int id, int level) { return {{"id", id}, {"last_level", level}}; }

class AnalyticsControllerTest : public ServicesTest {
 protected:
  AnalyticsController* CreateController(const char* name = "Analytics") {
    return engine.activeScene().CreateObject(name)->AddComponent<AnalyticsController>();
  }
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> out;
    for (const bloom::LogLine& line : logged.lines())
      if (line.level == bloom::LogLevel::Info) out.push_back(line.text);
    return out;
  }
};

TEST_F(AnalyticsControllerTest, FirstStartStoresTheIdAndSendsFirstStartThenStartGame) {
  CreateController();
  EXPECT_EQ(bloom::Store::Current().GetInt("AnaliticsID"), kId2020);
  EXPECT_THAT(events->events, ElementsAre(EventIs("OnFirstStart", std::vector<EventParam>{{"id", kId2020}}),
                                          EventIs("OnStartGame", IdAndLevel(kId2020, 1))));
  EXPECT_THAT(InfoLines(), ElementsAre("OnFirstStart", "OnStartGame"));
  EXPECT_EQ(AnalyticsController::instance.get(), engine.FindObjectOfType<AnalyticsController>());
}

TEST_F(AnalyticsControllerTest, LaterStartsSendOnlyStartGameWithTheStoredId) {
  CreateController();
  // The next runs, a day later: a new process on the same store.
  const auto restart = [&] {
    bloom::DestroyImmediate(&AnalyticsController::instance->gameObject());
    NewProcess();
    CreateController();
  };
  SetWallClock(Utc(2020, 1, 2));
  bloom::Store::Current().SetInt("lastOpenedLevelPack 1", 7);
  restart();
  EXPECT_THAT(events->events, ElementsAre(EventIs("OnStartGame", IdAndLevel(kId2020, 7))));

  // A negative id comes from a device clock before 2010 and counts as an existing id.
  bloom::Store::Current().SetInt("AnaliticsID", -2);
  restart();
  EXPECT_THAT(events->events, ElementsAre(EventIs("OnStartGame", IdAndLevel(-2, 7))));
  EXPECT_EQ(bloom::Store::Current().GetInt("AnaliticsID"), -2);
}

TEST_F(AnalyticsControllerTest, IdIsWholeSecondsSince2010TruncatedTowardZero) {
  using std::chrono::milliseconds;
  const struct {
    std::chrono::system_clock::time_point now;
    int id;
  } cases[] = {
      {Utc(2020, 1, 1), kId2020},
      {Utc(2020, 1, 1) + milliseconds(999), kId2020},
      {Utc(2010, 1, 1) + milliseconds(1500), 1},
      {Utc(2010, 1, 1) - milliseconds(500), 0},
      {Utc(2010, 1, 1) - milliseconds(2500), -2},
  };
  for (const auto& c : cases) {
    SetWallClock(c.now);
    EXPECT_EQ(AnalyticsController::TimeSeconds(), c.id) << "expected id " << c.id;
  }
}

TEST_F(AnalyticsControllerTest, LevelDoneSendsTheGameTimeSinceTheLevelStarted) {
  AnalyticsController* analytics = CreateController();
  bloom::Store::Current().SetInt("lastOpenedLevelPack 1", 3);
  RunFrames(5, 0.25f);
  analytics->OnLevelStart();
  RunFrames(40, 0.25f);
  // A restart by reload starts the level again: the time counts from there.
  analytics->OnLevelRestart();
  analytics->OnLevelStart();
  EXPECT_FLOAT_EQ(analytics->timeStartLevel, 11.25f);
  RunFrames(85, 0.5f);
  EXPECT_FLOAT_EQ(analytics->LevelTime(), 42.5f);
  events->events.clear();
  logged.Clear();
  analytics->OnLevelDone();

  std::vector<EventParam> done = IdAndLevel(kId2020, 3);
  done.push_back({"time", 42.5f});
  EXPECT_THAT(events->events, ElementsAre(EventIs("OnLevelDone", done)));
  EXPECT_THAT(InfoLines(), ElementsAre("OnLevelDone"));
}

TEST_F(AnalyticsControllerTest, LevelStartAndRestartSendIdAndLastLevelWithTheirLogLines) {
  AnalyticsController* analytics = CreateController();
  events->events.clear();
  logged.Clear();
  analytics->OnLevelRestart();
  analytics->OnLevelStart();
  EXPECT_THAT(events->events, ElementsAre(EventIs("OnLevelRestart", IdAndLevel(kId2020, 1)),
                                          EventIs("OnLevelStart", IdAndLevel(kId2020, 1))));
  EXPECT_THAT(InfoLines(), ElementsAre("OnLevelRestart", "OnLevelStart"));
}

TEST_F(AnalyticsControllerTest, EventsAfterDeletingEveryKeyCarryIdZero) {
  AnalyticsController* analytics = CreateController();
  bloom::Store::Current().DeleteAll();
  events->events.clear();
  analytics->OnLevelRestart();
  EXPECT_THAT(events->events, ElementsAre(EventIs("OnLevelRestart", IdAndLevel(0, 1))));
}

TEST_F(AnalyticsControllerTest, QuitSendsApplicationQuitWithoutALogLine) {
  CreateController();
  events->events.clear();
  logged.Clear();
  engine.Quit();
  EXPECT_THAT(events->events, ElementsAre(EventIs("OnApplicationQuit", IdAndLevel(kId2020, 1))));
  EXPECT_THAT(InfoLines(), IsEmpty());
}

// The services object of a scene that is loaded again and again: both
// controllers on one object with a child.
bloom::GameObject* CreateServicesObject(bloom::Scene& scene) {
  bloom::GameObject* services = scene.CreateObject("Services");
  scene.CreateObject("Child", services);
  services->AddComponent<AnalyticsController>();
  services->AddComponent<AttributionController>();
  return services;
}

TEST_F(AnalyticsControllerTest, OneControllerLivesThroughSceneLoadsAndLaterCopiesRemoveTheirObject) {
  bloom::GameObject* firstObject = CreateServicesObject(engine.activeScene());
  AnalyticsController* first = firstObject->GetComponent<AnalyticsController>();
  engine.Frame(1.0f / 60);
  EXPECT_EQ(&firstObject->scene(), &engine.persistentScene());
  engine.ResetActiveScene("Play");
  ASSERT_EQ(AnalyticsController::instance.get(), first);
  events->events.clear();

  bloom::GameObject* copyObject = CreateServicesObject(engine.activeScene());
  bloom::Handle<bloom::GameObject> copy(copyObject);
  bloom::Handle<bloom::GameObject> copyChild(copyObject->children().front());
  EXPECT_THAT(events->events, IsEmpty());
  EXPECT_EQ(AnalyticsController::instance.get(), first);
  // Until the end of the frame, a search for the level analytics finds only the live controller.
  std::vector<LevelAnalytics*> found;
  for (bloom::Component* c : engine.FindObjectsOfType<bloom::Component>())
    if (auto* a = dynamic_cast<LevelAnalytics*>(c)) found.push_back(a);
  EXPECT_THAT(found, ElementsAre(first));

  engine.Frame(1.0f / 60);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(copyChild);
  EXPECT_EQ(AnalyticsController::instance.get(), first);
  // Nothing else on the copy started: the launch was reported once, by the first object.
  EXPECT_THAT(events->events, IsEmpty());
  engine.Quit();
  EXPECT_THAT(events->Names("analytics"), ElementsAre("OnApplicationQuit"));
}

TEST_F(AnalyticsControllerTest, OnlyTheLiveControllerReportsTheQuit) {
  CreateController("FirstAnalytics");
  CreateController("CopyAnalytics");  // removed at the end of the frame, which has not come
  events->events.clear();
  engine.Quit();
  EXPECT_THAT(events->Names("analytics"), ElementsAre("OnApplicationQuit"));
}

}  // namespace
}  // namespace game::testing

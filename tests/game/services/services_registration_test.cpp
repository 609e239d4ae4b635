// The services object as content names it: a scene file with both kinds,
// loaded twice as the play scene is on every restart.

#include "game/services/services_registration.h"

#include <gmock/gmock.h>

#include "game/services/analytics_controller.h"
#include "game/services/attribution_service.h"
#include "tests/game/services/services_test_support.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(ServicesTest, SceneWithTheServicesObjectReportsOneLaunchAndOneStartPerRun) {
  // The scene file names its components by type, so both must be registered before it is loaded.
  RegisterServiceComponents();
  TempFolder root;
  std::filesystem::create_directories(root.path() / "Scenes");
  // The attribution settings are read from the content root, which `root` replaces below, so they
  // must be copied there too.
  std::filesystem::copy(std::filesystem::path(BLOOM_CONTENT_DIR) / "Settings", root.path() / "Settings");
  std::ofstream(root.path() / "Scenes" / "Start.json") << R"({"objects": [
    {"name": "Services", "components": [{"type": "AnalyticsController"},
                                        {"type": "AttributionController", "settings": "Settings/Attribution"}]}]})";
  ContentRoot useRoot(root.path());

  ASSERT_TRUE(engine.LoadSceneNow("Start"));
  engine.Frame(1.0f / 60);
  // Loads the same file again: the frames that follow give the second Services object time to
  // report a start or launch of its own, which the lists below would show.
  engine.LoadScene("Start");
  engine.Frame(1.0f / 60);
  engine.Frame(1.0f / 60);

  EXPECT_THAT(events->Names("analytics"), ElementsAre("OnFirstStart", "OnStartGame"));
  EXPECT_THAT(events->Names("attribution"), ElementsAre(attribution::kLaunchEvent));
  EXPECT_EQ(engine.FindObjectsOfType<AnalyticsController>().size(), 1u);
  // Also covers the warning for a launch reported before its settings.
  EXPECT_EQ(logged.Count(bloom::LogLevel::Warning) + logged.Count(bloom::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game::testing

// Attribution at launch: the developer key and the application id from the
// content settings, given before the launch is reported; the in-app event of
// TrackRun; and the two secrets kept out of the log and the outbox, whatever
// the settings file holds.

#include <gmock/gmock.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/services/analytics_controller.h"
#include "game/services/attribution_controller.h"
#include "game/services/attribution_service.h"
#include "game/services/attribution_settings.h"
#include "game/services/event_outbox.h"
#include "tests/game/services/services_test_support.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AttributionTest : public ServicesTest {
 protected:
  AttributionController* CreateController() {
    return engine.activeScene().CreateObject("Attribution")->AddComponent<AttributionController>();
  }
  // Every line logged so far, as one text.
  std::string LogText() const {
    // Lines of every level are joined, so a search in this text covers errors and warnings as well
    // as info.
    std::string text;
    for (const bloom::LogLine& line : logged.lines()) text += line.text + "\n";
    return text;
  }
};

TEST_F(AttributionTest, ShippedSettingsHaveTheFormTheServiceExpects) {
  const AttributionSettings settings = LoadAttributionSettings("Settings/Attribution");
  EXPECT_TRUE(IsDeveloperKey(settings.developerKey));
  EXPECT_TRUE(IsAppId(settings.appId));
  EXPECT_THAT(logged.lines(), IsEmpty());
}

TEST_F(AttributionTest, FormsOfTheTwoSettings) {
  // Twenty-two ASCII letters or digits: here 10 small letters, 10 capitals and 2 digits.
  EXPECT_TRUE(IsDeveloperKey("abcdefghijKLMNOPQRST09"));
  EXPECT_FALSE(IsDeveloperKey("abcdefghijKLMNOPQRST0"));         // 21 characters
  EXPECT_FALSE(IsDeveloperKey("abcdefghijKLMNOPQRST09x"));       // 23
  EXPECT_FALSE(IsDeveloperKey("abcdefghij-LMNOPQRST09"));        // not a letter or digit
  // This key is also 22 bytes long (10 + 2 + 9 + 1), so only a check of each character can refuse
  // it, not the length.
  EXPECT_FALSE(IsDeveloperKey("abcdefghij\xc3\xa9LMNOPQRST0"));  // a non-ASCII letter
  EXPECT_TRUE(IsAppId("0123456789"));
  EXPECT_FALSE(IsAppId("012345678"));
  EXPECT_FALSE(IsAppId("01234567a9"));
  // Ten characters that a number parser would accept: the id must be digits only.
  EXPECT_FALSE(IsAppId("+123456789"));
}

TEST_F(AttributionTest, StartGivesKeyAndIdBeforeReportingTheLaunch) {
  CreateController();
  EXPECT_THAT(events->events, IsEmpty());  // not before its first frame
  engine.Frame(1.0f / 60);
  // The second frame would show a launch that is reported again on each frame; the list below must
  // still hold just one.
  engine.Frame(1.0f / 60);
  ASSERT_THAT(events->Names("attribution"), ElementsAre(attribution::kLaunchEvent));
  EXPECT_THAT(events->events[0].params, IsEmpty());
  // A launch reported before both settings reached the service would have warned.
  EXPECT_EQ(logged.Count(bloom::LogLevel::Warning), 0) << LogText();
}

TEST_F(AttributionTest, TrackRunReportsTheFakeImpression) {
  CreateController();
  engine.Frame(1.0f / 60);
  // Drops the launch event of the first frame, so the size and index below are those of TrackRun
  // alone.
  events->events.clear();
  AttributionController::TrackRun();
  ASSERT_THAT(events->events, ::testing::SizeIs(1));
  EXPECT_EQ(events->events[0].service, "attribution");
  EXPECT_EQ(events->events[0].name, "af_fakeImpression");
  EXPECT_EQ(events->events[0].params, (std::vector<EventParam>{{"imp", std::string("1")}}));
}

TEST_F(AttributionTest, SecretsNeverReachTheLogNorTheOutbox) {
  const AttributionSettings shipped = LoadAttributionSettings("Settings/Attribution");
  ASSERT_FALSE(shipped.developerKey.empty());
  TempFolder data;
  // The recorder behind `events` stops being the current sink here, so the test reads the outbox
  // file from now on and must not use `events`.
  EventSink::SetCurrent(std::make_unique<EventOutbox>(data.path()));

  engine.activeScene().CreateObject("Analytics")->AddComponent<AnalyticsController>();
  CreateController();
  engine.Frame(1.0f / 60);
  AttributionController::TrackRun();
  engine.Quit();

  const std::string outbox = ReadText(data.path() / EventOutbox::kFileName);
  // Proves that events did reach the file; an empty outbox would pass the searches below without
  // testing anything.
  EXPECT_NE(outbox.find(std::string(attribution::kLaunchEvent)), std::string::npos);
  for (const std::string& secret : {shipped.developerKey, shipped.appId}) {
    // A failure prints only positions; adding LogText() as a message here would put the shipped
    // values into the test output.
    EXPECT_EQ(outbox.find(secret), std::string::npos);
    EXPECT_EQ(LogText().find(secret), std::string::npos);
  }
}

TEST_F(AttributionTest, BadSettingsAreReportedWithoutTheirValuesAndTheLaunchStillGoesOut) {
  // Both values have the right form (22 letters and digits, 10 digits), so a case fails only for
  // the one thing it changes.
  const std::string key = "Zq8Xw7Vu6Ts5Rq4Po3Nm2L";
  const std::string id = "5550001234";
  const struct {
    const char* what;
    std::string text;  // "" leaves the file out
    const char* field;
    // Text that must not appear in the log; where a value is bad it is the refused value itself,
    // such as the 21 characters left by substr(1).
    std::string secret;
  } cases[] = {
      {"no file", "", "Settings/Attribution", key},
      {"malformed JSON around the key", R"({"developerKey": ")" + key + R"(", "appId": )", "JSON", key},
      {"key one letter short", R"({"developerKey": ")" + key.substr(1) + R"(", "appId": ")" + id + R"("})",
       "developerKey", key.substr(1)},
      {"id with a letter", R"({"developerKey": ")" + key + R"(", "appId": "55500O1234"})", "appId",
       "55500O1234"},
      {"key as a number", R"({"developerKey": 1234567890123456789, "appId": ")" + id + R"("})",
       "developerKey", "1234567890123456789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder root;
    if (!c.text.empty()) {
      std::filesystem::create_directories(root.path() / "Settings");
      std::ofstream(root.path() / "Settings" / "Attribution.json") << c.text;
    }
    // Clears the resource cache, so the settings of the case before are not read again. Declared
    // after `root`, it is destroyed first and restores the old content root before the folder is
    // removed.
    ContentRoot useRoot(root.path());
    // Resets the process-wide services and points `events` at a new recorder; with the log cleared
    // too, the counts below belong to this case alone.
    NewProcess();
    logged.Clear();

    bloom::Engine::Current().ResetActiveScene("Start");
    CreateController();
    engine.Frame(1.0f / 60);

    EXPECT_EQ(logged.Count(bloom::LogLevel::Error, c.field), 1) << LogText();
    EXPECT_EQ(logged.Count(bloom::LogLevel::Warning, "reported before"), 1) << LogText();
    EXPECT_THAT(events->Names("attribution"), ElementsAre(attribution::kLaunchEvent));
    EXPECT_EQ(LogText().find(c.secret), std::string::npos) << LogText();
  }
}

}  // namespace
}  // namespace game::testing

// The outbox file: one JSON object a line, appended per event, numbers kept
// as numbers and parameters in order; beside the current store by default;
// a folder that cannot be written loses events with one warning.

#include "game/services/event_outbox.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/services/analytics_controller.h"
#include "game/services/analytics_service.h"
#include "tests/game/services/services_test_support.h"
#include "tests/support/child_process.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream text(ReadText(file));
  for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

class EventOutboxTest : public ServicesTest {
 protected:
  std::filesystem::path OutboxFile() const { return folder.path() / EventOutbox::kFileName; }
  TempFolder folder;
};

TEST_F(EventOutboxTest, EachEventIsOneJsonLineWithNumbersAndOrderKept) {
  SetWallClock(Utc(2020, 1, 1) + std::chrono::milliseconds(250));
  EventOutbox outbox(folder.path());
  outbox.Send({"analytics", "OnLevelDone", {{"last_level", 3}, {"id", 315532800}, {"time", 42.5f}}});
  // A second outbox on the same folder appends: a new run keeps the old lines.
  EventOutbox(folder.path()).Send({"attribution", "af_fakeImpression", {{"imp", "1"}}});
  outbox.Send({"analytics", "OnLevelDone", {{"time", 0.1f}}});

  const std::string text = ReadText(OutboxFile());
  ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  const std::vector<nlohmann::ordered_json> lines = ReadLines(OutboxFile());
  ASSERT_THAT(lines, SizeIs(3));
  EXPECT_THAT(Keys(lines[0]), ElementsAre("service", "event", "params", "sent_at"));
  EXPECT_EQ(lines[0]["service"], "analytics");
  EXPECT_EQ(lines[0]["event"], "OnLevelDone");
  EXPECT_THAT(Keys(lines[0]["params"]), ElementsAre("last_level", "id", "time"));
  EXPECT_TRUE(lines[0]["params"]["id"].is_number_integer());
  EXPECT_EQ(lines[0]["params"]["id"], 315532800);
  EXPECT_TRUE(lines[0]["params"]["time"].is_number_float());
  EXPECT_EQ(lines[0]["params"]["time"], 42.5);
  EXPECT_EQ(lines[0]["sent_at"], "2020-01-01T00:00:00.250Z");

  EXPECT_EQ(lines[1]["service"], "attribution");
  EXPECT_EQ(lines[1]["params"], nlohmann::ordered_json({{"imp", "1"}}));
  // A float is written by its shortest decimal form, not its double widening.
  EXPECT_NE(text.find("\"time\":0.1}"), std::string::npos) << text;
}

TEST_F(EventOutboxTest, DefaultOutboxWritesBesideTheCurrentStore) {
  bloom::Store::SetCurrent(bloom::Store::OpenInDataFolder(folder.path()));
  EventSink::SetCurrent(nullptr);
  engine.activeScene().CreateObject("Analytics")->AddComponent<AnalyticsController>();

  const std::vector<nlohmann::ordered_json> lines = ReadLines(OutboxFile());
  ASSERT_THAT(lines, SizeIs(2));
  EXPECT_EQ(lines[0]["event"], "OnFirstStart");
  EXPECT_EQ(lines[0]["params"], nlohmann::ordered_json({{"id", 315532800}}));
  EXPECT_EQ(lines[1]["event"], "OnStartGame");
  EXPECT_EQ(lines[1]["params"], nlohmann::ordered_json({{"id", 315532800}, {"last_level", 1}}));
}

TEST_F(EventOutboxTest, UnwritableFolderLosesEventsWithOneWarningAndTheGameGoesOn) {
  // A folder under a plain file cannot be created, whoever runs the test.
  const std::filesystem::path blocker = folder.path() / "blocker";
  std::ofstream(blocker) << "a file, not a folder";
  const std::filesystem::path unusable = blocker / "bloom";
  bloom::Store::SetCurrent(bloom::Store::OpenInDataFolder(unusable));
  EventSink::SetCurrent(nullptr);
  logged.Clear();

  AnalyticsController* analytics =
      engine.activeScene().CreateObject("Analytics")->AddComponent<AnalyticsController>();
  engine.Frame(0.5f);
  analytics->OnLevelStart();
  engine.Frame(0.5f);
  analytics->OnLevelDone();

  EXPECT_EQ(logged.Count(bloom::LogLevel::Warning, (unusable / EventOutbox::kFileName).string()), 1);
  EXPECT_EQ(bloom::Store::Current().GetInt("AnaliticsID"), 315532800);
  EXPECT_FLOAT_EQ(analytics->LevelTime(), 0.5f);
  EXPECT_FALSE(std::filesystem::exists(unusable));
}

TEST_F(EventOutboxTest, WritingResumesOnceTheFolderCanBeCreatedAndAFreshFailureWarnsAgain) {
  const std::filesystem::path blocker = folder.path() / "blocker";
  const auto block = [&] { std::ofstream(blocker) << "a file, not a folder"; };
  block();
  EventOutbox outbox(blocker);
  outbox.Send({"analytics", "Lost", {}});
  outbox.Send({"analytics", "AlsoLost", {}});
  EXPECT_EQ(logged.Count(bloom::LogLevel::Warning, "event outbox"), 1);

  std::filesystem::remove(blocker);
  outbox.Send({"analytics", "Kept", {}});
  const std::vector<nlohmann::ordered_json> lines = ReadLines(blocker / EventOutbox::kFileName);
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_EQ(lines[0]["event"], "Kept");

  std::filesystem::remove_all(blocker);
  block();
  outbox.Send({"analytics", "LostAgain", {}});
  EXPECT_EQ(logged.Count(bloom::LogLevel::Warning, "event outbox"), 2);
}

std::vector<std::string> EventNames(const std::filesystem::path& file) {
  std::vector<std::string> names;
  for (const auto& line : ReadLines(file)) names.push_back(line["event"]);
  return names;
}

// A full disk (here a file-size limit, which cuts a write short the same way)
// must not leave half a line for the next event to be glued to.
TEST_F(EventOutboxTest, ShortWriteIsCutBackSoTheNextEventStartsItsOwnLine) {
  const int exitCode = bloom::testing::RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    EventOutbox outbox(folder.path());
    outbox.Send({"analytics", "First", {}});
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = std::filesystem::file_size(OutboxFile()) + 20;
    if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 2;
    outbox.Send({"analytics", "CutShort", {{"id", 315532800}, {"last_level", 3}}});
    outbox.Send({"analytics", "NoRoom", {}});
    if (setrlimit(RLIMIT_FSIZE, &saved) != 0) return 3;
    outbox.Send({"analytics", "Last", {}});
    return 0;
  });
  ASSERT_EQ(exitCode, 0);
  EXPECT_THAT(EventNames(OutboxFile()), ElementsAre("First", "Last"));
}

// A process killed in the middle of a line leaves it broken: the next event
// cuts it off rather than continue it.
TEST_F(EventOutboxTest, BrokenLastLineLeftByAKillIsCutBeforeTheNextEvent) {
  EventOutbox outbox(folder.path());
  outbox.Send({"analytics", "First", {}});
  std::ofstream(OutboxFile(), std::ios::app) << R"({"service":"analytics","event":"Tor)";
  outbox.Send({"analytics", "Next", {}});
  EXPECT_THAT(EventNames(OutboxFile()), ElementsAre("First", "Next"));
}

// Opening a pipe for writing waits for a reader: a pipe (or a folder) in the
// outbox's place is refused at once, with the usual single warning.
TEST_F(EventOutboxTest, PipeOrFolderInTheOutboxPlaceIsRefusedWithoutWaiting) {
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "pipe" : "folder");
    TempFolder place;
    const std::filesystem::path odd = place.path() / EventOutbox::kFileName;
    if (pipe)
      ASSERT_EQ(mkfifo(odd.c_str(), 0644), 0);
    else
      std::filesystem::create_directory(odd);
    const int exitCode = bloom::testing::RunInChild(
        [&] {
          bloom::LogCapture log;
          EventOutbox outbox(place.path());
          outbox.Send({"analytics", "Lost", {}});
          outbox.Send({"analytics", "AlsoLost", {}});
          return log.Count(bloom::LogLevel::Warning, odd.string()) == 1 ? 0 : 1;
        },
        10);
    EXPECT_EQ(exitCode, 0);
  }
}

}  // namespace
}  // namespace game::testing

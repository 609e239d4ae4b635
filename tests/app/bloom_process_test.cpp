// The bloom executable run as a player or a script would run it: exit codes
// for bad command lines, stored level pointers that name no level, and the
// progress a headless win leaves behind, and the version it reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/store/store.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kChildSeconds = 60;  // a hung child is killed, and its run fails

// What one run of the child left behind. The code also stays -1 when no pipe could be made,
// because RunBloom then returns a default Exit.
struct Exit {
  int code = -1;  // the exit code, or -1 when the child was killed
  std::string out;
  std::string err;
};

// Reads until end of file, which comes once no process holds the write end any more, then closes
// fd itself. A read error also ends the loop, and the text read so far is returned.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Runs bloom with these arguments (no shell in between); stderr goes to a file
// so that neither pipe can fill up while the other is read.
Exit RunBloom(const std::vector<std::string>& args, const fs::path& scratch) {
  const fs::path errFile = scratch / "stderr.txt";
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // A pending alarm survives execv, so a bloom that hangs is killed by the signal after 60 s.
    // WIFEXITED is then false and the code stays -1.
    alarm(kChildSeconds);
    dup2(out[1], STDOUT_FILENO);
    // Truncating drops the messages of an earlier run in the same scratch folder, so err holds
    // this run's text alone.
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) dup2(err, STDERR_FILENO);
    close(out[0]);
    // execv wants an array of mutable char pointers that ends in null. The pointers lead into
    // args, which stays alive until the call.
    std::vector<char*> argv{const_cast<char*>(BLOOM_EXECUTABLE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // SDL's dummy drivers let the child run on a machine without a screen or a sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execv(BLOOM_EXECUTABLE, argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and the unflushed output that
    // fork copied from the test process.
    _exit(127);
  }
  // The parent has to drop its own copy of the write end, or ReadAll would wait forever for end of
  // file.
  close(out[1]);
  Exit result;
  // The pipe is emptied before waitpid: a child blocked on a full pipe would never exit, and the
  // parent would wait for it until the alarm.
  result.out = ReadAll(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  std::ifstream err(errFile);
  result.err.assign(std::istreambuf_iterator<char>(err), {});
  return result;
}

// Gives each test a scratch folder named after the process id and the test, so tests running side
// by side do not share files. It is cleared first, in case a process with the same id left one
// behind, and removed at the end.
class BloomProcessTest : public ::testing::Test {
 protected:
  BloomProcessTest()
      : scratch_(fs::temp_directory_path() /
                 ("bloom_process_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  ~BloomProcessTest() override { fs::remove_all(scratch_); }

  // A headless run of one frame on the game's content, with its own saved data.
  Exit Run(std::vector<std::string> args) {
    // These defaults go in front of the test's own arguments. Tests that pass --frames 3600 rely
    // on the later value winning over this 1.
    std::vector<std::string> all{"--headless", "--content", BLOOM_CONTENT_DIR, "--frames", "1"};
    // A test that names a data folder, even an empty one, keeps it; the others get data().
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end())
      args.insert(args.end(), {"--data-dir", data().string()});
    all.insert(all.end(), args.begin(), args.end());
    return RunBloom(all, scratch_);
  }
  fs::path data() const { return scratch_ / "data"; }
  fs::path Scratch(const std::string& name) const { return scratch_ / name; }
  // Makes a named pipe. Opening one normally blocks until the other end is opened too, so a
  // program that opened it unchecked would hang.
  fs::path Fifo(const std::string& name) const {
    const fs::path p = scratch_ / name;
    EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
    return p;
  }

  fs::path scratch_;
};

// Each case has to end with code 2, explain itself on stderr and print nothing on stdout. A hang
// would show up as code -1.
TEST_F(BloomProcessTest, BadFilesAndValuesAreCommandLineErrorsNotHangs) {
  // A plain file in the place of a parent folder, so that creating plain.txt/shots has to fail.
  std::ofstream(Scratch("plain.txt")) << "not a folder";
  fs::create_directories(Scratch("folder"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"replay FIFO", {"--replay", Fifo("replay.fifo")}, "is not a regular file"},
      {"replay folder", {"--replay", Scratch("folder")}, "is not a regular file"},
      {"missing replay", {"--replay", Scratch("none.json")}, "does not exist"},
      {"record FIFO", {"--record", Fifo("record.fifo")}, "is not a regular file"},
      {"screenshot FIFO", {"--screenshot", Fifo("shot.fifo")}, "is not a regular file"},
      {"screenshot folder under a file",
       {"--screenshot-every", "1", (Scratch("plain.txt") / "shots").string()},
       "cannot create the folder"},
      {"empty data folder", {"--data-dir", ""}, "--data-dir needs a folder"},
      {"level past the pack's content", {"--level", "41"}, "no such level"},
      {"level far past the pack", {"--level", "99999"}, "no such level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exit e = Run(c.args);
    EXPECT_EQ(e.code, 2) << e.err;
    EXPECT_NE(e.err.find(c.message), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
  }
}

TEST_F(BloomProcessTest, VersionPrintsTheBuildsVersionAndExits) {
  // No content folder and no data folder are needed to answer.
  const Exit e = RunBloom({"--version"}, scratch_);
  EXPECT_EQ(e.code, 0) << e.err;
  EXPECT_EQ(e.out, std::string("bloom ") + BLOOM_PROJECT_VERSION + "\n");
  EXPECT_FALSE(fs::exists(data()));
  // The bad frame count is still an error although --version stands before it.
  EXPECT_EQ(RunBloom({"--version", "--frames", "x"}, scratch_).code, 2);
}

// Levels 1 to n in a row in the content: the range pointers are clamped to.
int LevelsInARow() {
  int n = 0;
  // Stops at the first gap: with levels 1, 2 and 4 present the result is 2.
  while (fs::exists(fs::path(BLOOM_CONTENT_DIR) / "Levels" / ("Level" + std::to_string(n + 1) + ".json")))
    ++n;
  return n;
}

TEST_F(BloomProcessTest, StoredPointersToLevelsThatDoNotExistAreClamped) {
  const int last = LevelsInARow();
  // With two levels or more, the lowest and the highest allowed level differ, so the two clamps
  // can be told apart.
  ASSERT_GE(last, 2);
  struct Case {
    int stored;
    int played;
  };
  // Too low becomes 1 and too high becomes the last level. The 41 row supposes that the content
  // has at most 40 levels in a row.
  const Case cases[] = {{-5, 1}, {0, 1}, {41, last}, {INT_MAX, last}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    fs::remove_all(data());
    fs::create_directories(data());
    {
      // The inner block closes this store before the child opens the same folder.
      auto store = bloom::Store::OpenInDataFolder(data());
      store->SetInt("curLocalLevel", c.stored);
      store->SetInt("lastOpenedLevelPack 1", c.stored);
      ASSERT_TRUE(store->Flush());
    }
    const Exit e = Run({"--scene", "PlayScene"});
    EXPECT_EQ(e.code, 0) << e.err;
    // The comma after the number keeps level 1 from matching level 10.
    EXPECT_NE(e.out.find("{\"level\":" + std::to_string(c.played) + ","), std::string::npos) << e.out;
    EXPECT_NE(e.err.find("does not exist"), std::string::npos) << e.err;
    // Opened afresh to see what the child wrote: the clamped level has to be saved under both
    // keys, not just used for the run.
    auto store = bloom::Store::OpenInDataFolder(data());
    EXPECT_EQ(store->GetInt("curLocalLevel"), c.played);
    EXPECT_EQ(store->GetInt("lastOpenedLevelPack 1"), c.played);
  }
}

TEST_F(BloomProcessTest, WithoutALevelTheGameOpensOnTheStartScreenAndWithOneInThatLevel) {
  Exit e = Run({});
  EXPECT_EQ(e.code, 0) << e.err;
  EXPECT_NE(e.out.find("{\"level\":0,"), std::string::npos) << e.out;  // no level has started
  // This run shares the first one's data folder, so the level has to come from the command line.
  e = Run({"--level", "2"});
  EXPECT_EQ(e.code, 0) << e.err;
  EXPECT_NE(e.out.find("{\"level\":2,"), std::string::npos) << e.out;
}

TEST_F(BloomProcessTest, AHeadlessWinIsSavedBeforeTheRunEnds) {
  const fs::path replay = fs::path(BLOOM_SOURCE_DIR) / "tests" / "levels" / "Level1.json";
  // The 3600 frames are a ceiling; --until-end lets the run finish as soon as the level is
  // decided.
  const Exit e = Run({"--level", "1", "--until-end", "--frames", "3600", "--replay", replay.string()});
  ASSERT_EQ(e.code, 0) << e.err;
  ASSERT_NE(e.out.find("\"outcome\":\"won\""), std::string::npos) << e.out;
  // The stored keys count levels from 0: LevelAccess0 belongs to level 1 and LevelAccess4 to level
  // 5.
  auto store = bloom::Store::OpenInDataFolder(data());
  EXPECT_EQ(store->GetInt("LevelAccess0"), 2);  // done
  EXPECT_GE(store->GetInt("LevelStars0"), 1);
  EXPECT_EQ(store->GetInt("LevelAccess4"), 1);  // the win opened level 5
}

// The outcome line's field, read with a plain search: `"name":value`.
std::string Field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  // Searching from the end takes the last match, so earlier output with the same field name does
  // not count.
  const size_t at = line.rfind(key);
  if (at == std::string::npos) return "";
  // The value runs to the next comma or brace, which suits numbers and simple strings. From
  // {"outcome":"won","stars":3} the field stars gives 3, and outcome gives "won" with its quotes
  // still on.
  const size_t end = line.find_first_of(",}", at);
  return line.substr(at + key.size(), end - at - key.size());
}

TEST_F(BloomProcessTest, ARecordedRunReplaysAsALevelTestOfItsOwnOutcome) {
  const fs::path replay = fs::path(BLOOM_SOURCE_DIR) / "tests" / "levels" / "Level1.json";
  const fs::path recorded = Scratch("recorded.json");
  // Plays the stored replay while recording it; the recording is then played in a second run. Each
  // run has its own data folder, so progress saved by the first cannot change the second.
  const Exit first = Run({"--level", "1", "--until-end", "--frames", "3600", "--replay", replay.string(),
                          "--record", recorded.string(), "--data-dir", Scratch("data1").string()});
  ASSERT_EQ(first.code, 0) << first.err;
  std::ifstream in(recorded);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The stars won become both bounds: a run with 3 stars records maxStars 3 and minStars 3, so the
  // recording accepts exactly that result.
  EXPECT_NE(text.find("\"expect\": {\"maxStars\":" + Field(first.out, "stars") +
                      ",\"minStars\":" + Field(first.out, "stars") + ",\"outcome\":\"won\"}"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\"strokes\": ["), std::string::npos) << text;

  const Exit again = Run({"--level", "1", "--until-end", "--frames", "3600", "--replay", recorded.string(),
                          "--data-dir", Scratch("data2").string()});
  ASSERT_EQ(again.code, 0) << again.err;
  for (const char* field : {"outcome", "stars", "drops", "frames", "offside"})
    EXPECT_EQ(Field(again.out, field), Field(first.out, field)) << field << "\n"
                                                                << first.out << "\n"
                                                                << again.out;
}

TEST_F(BloomProcessTest, AStuckLevelEndsAHeadlessRunOnceTheReplayIsOver) {
  // No input at all: the water rests in its pocket, and the run ends long before its frame budget.
  const Exit e = Run({"--level", "1", "--until-end", "--frames", "3600"});
  ASSERT_EQ(e.code, 0) << e.err;
  EXPECT_EQ(Field(e.out, "outcome"), "\"stuck\"") << e.out;
  // Far below the budget of 3600, so it was the stuck level that ended the run and not the frame
  // limit.
  EXPECT_LT(std::stoi(Field(e.out, "frames")), 600) << e.out;
  EXPECT_EQ(Field(e.out, "offside"), "0") << e.out;
}

}  // namespace
}  // namespace app

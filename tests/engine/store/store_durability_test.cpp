#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "tests/engine/store/temp_folder.h"

namespace bloom {
namespace {

std::string IntKey(int round, int i) { return "LevelStars" + std::to_string(round * 100000 + i); }
std::string FloatKey(int round, int i) { return "LevelTime" + std::to_string(round * 100000 + i); }

// The child writes two values, flushes, reports the flushed index through the
// pipe and goes on, with one more write left unflushed each time, until it
// is killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int round, int reportFd) {
  auto store = Store::OpenFile(file);
  for (int i = 0;; ++i) {
    store->SetInt(IntKey(round, i), i);
    store->SetFloat(FloatKey(round, i), i * 0.25f);
    if (!store->Flush()) _exit(2);
    store->SetInt("unflushed", i);
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
  }
}

// Kills a writer at a different moment in each round; every value it had
// flushed is there afterwards, and the file is never found corrupt.
TEST(StoreDurability, EveryFlushedValueSurvivesSigkill) {
  testing::TempFolder folder;
  const auto file = folder / "progress.db";
  const int killAfter[] = {1, 37, 200, 613};
  for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(file, round, fds[1]);
    }
    close(fds[1]);
    int flushed = -1;
    for (int reported = 0; reported < killAfter[round];) {
      ASSERT_EQ(read(fds[0], &flushed, sizeof flushed), static_cast<ssize_t>(sizeof flushed))
          << "writer died";
      reported = flushed + 1;
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    close(fds[0]);

    LogCapture log;
    auto store = Store::OpenFile(file);
    EXPECT_EQ(log.lines().size(), 0u) << log.lines().front().text;
    for (int r = 0; r <= round; ++r) {
      const int last = r == round ? flushed : killAfter[r] - 1;
      for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(store->GetInt(IntKey(r, i), -1), i) << "round " << round << " value " << i;
        ASSERT_EQ(store->GetFloat(FloatKey(r, i), -1), i * 0.25f) << "round " << round << " value " << i;
      }
    }
  }
}

}  // namespace
}  // namespace bloom

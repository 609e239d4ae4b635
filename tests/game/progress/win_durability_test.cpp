// A win is recorded in one transaction: a process killed at any commit while
// a win is stored leaves the progress as it was or as the win makes it, never
// a solved level without its stars or the next level still locked.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <tuple>

#include "engine/store/store.h"
#include "game/progress/player_data.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/game/progress/progress_fixture.h"
#include "tests/support/child_process.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The commit at which the child ends: it starts and never lands, as with a
// kill at that moment; every commit before it has landed.
int commitsLeft = -1;

int EndAtLastCommit(void*) {
  if (commitsLeft > 0 && --commitsLeft == 0) _exit(0);
  return 0;
}

// Runs for every connection the store opens in the child.
int WatchCommits(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, EndAtLastCommit, nullptr);
  return SQLITE_OK;
}

struct Progress {
  int access1, stars1, access5, curLocalLevel;
  bool operator==(const Progress&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "{level 1 access " << p.access1 << ", stars " << p.stars1 << "; level 5 access "
               << p.access5 << "; curLocalLevel " << p.curLocalLevel << "}";
  }
};

Progress Stored(const fs::path& file) {
  auto store = bloom::Store::OpenFile(file);
  return {store->GetInt("LevelAccess0"), store->GetInt("LevelStars0"), store->GetInt("LevelAccess4"),
          store->GetInt("curLocalLevel", 1)};
}

class WinDurability : public testing::ProgressTest {};

TEST_F(WinDurability, KilledAtAnyCommitOfAWinTheStoreHoldsTheOldOrTheNewProgress) {
  bloom::testing::TempFolder folder;
  const fs::path seed = folder / "seed.db";
  const fs::path file = folder / "progress.db";
  // A fresh player (levels 1 to 4 open) whose level pointer reads 0, which
  // the win also stores as 1.
  Fresh(bloom::Store::OpenFile(seed));
  pack();
  store().SetInt("curLocalLevel", 0);
  Fresh(bloom::Store::OpenInMemory());
  const Progress before = Stored(seed);
  const Progress after{2, 3, 1, 1};
  ASSERT_EQ(before, (Progress{1, 0, 0, 0}));

  bool sawTheWin = false;
  for (int commits = 1; commits <= 5; ++commits) {
    SCOPED_TRACE(commits);
    fs::copy_file(seed, file, fs::copy_options::overwrite_existing);
    const int exitCode = bloom::testing::RunInChild([&] {
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchCommits));
      Fresh(bloom::Store::OpenFile(file));
      pack();
      commitsLeft = commits;
      PlayerData::LevelDone(3);
      _exit(0);  // no closing flush: only what the win committed counts
      return 1;
    });
    ASSERT_EQ(exitCode, 0);
    const Progress stored = Stored(file);
    EXPECT_TRUE(stored == before || stored == after) << stored;
    sawTheWin = sawTheWin || stored == after;
  }
  EXPECT_TRUE(sawTheWin);
}

}  // namespace
}  // namespace game

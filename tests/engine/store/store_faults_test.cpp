// A sound save file that cannot be used as usual at start (full disk, broken
// disk, read-only file or folder, another program's lock, a pipe in its
// place) is never moved aside nor changed: its values are read when they can
// be, changes live in memory, one line is logged, and once the fault is gone
// the file opens with every value. A lock met while saving keeps the values
// for the next save.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "tests/engine/store/faulty_disk.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/support/child_process.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;
using testing::DiskFault;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> MovedAside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
      found.push_back(entry.path());
  return found;
}

std::string AllLines(const LogCapture& log) {
  std::string text;
  for (const auto& line : log.lines()) text += line.text + "\n";
  return text;
}

// A player's progress, closed cleanly.
void WriteProgress(const fs::path& file) {
  auto store = Store::OpenFile(file);
  store->SetInt("LevelAccess0", 2);
  store->SetInt("LevelStars0", 3);
  store->SetInt("curLocalLevel", 2);
  store->SetFloat("LevelTime0", 12.5f);
}

void ExpectProgress(const Store& store) {
  EXPECT_EQ(store.GetInt("LevelAccess0", -1), 2);
  EXPECT_EQ(store.GetInt("LevelStars0", -1), 3);
  EXPECT_EQ(store.GetInt("curLocalLevel", -1), 2);
  EXPECT_EQ(store.GetFloat("LevelTime0", -1), 12.5f);
}

struct FaultCase {
  const char* name;
  DiskFault fault;
  bool valuesRead;  // false: nothing can be read, the store starts empty
  friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

class SoundFileOnAFaultyDisk : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SoundFileOnAFaultyDisk, IsNeitherMovedNorChanged) {
  testing::TempFolder folder;
  const fs::path file = folder / "progress.db";
  WriteProgress(file);
  const std::string bytes = ReadBytes(file);

  LogCapture log;
  {
    testing::FaultyDisk disk(GetParam().fault);
    auto store = Store::OpenFile(file);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->folder(), folder.path());
    if (GetParam().valuesRead)
      ExpectProgress(*store);
    else
      EXPECT_FALSE(store->HasKey("LevelAccess0"));
    // Play goes on in memory.
    store->SetInt("curLocalLevel", 5);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->GetInt("curLocalLevel"), 5);
  }
  ASSERT_EQ(log.lines().size(), 1u) << AllLines(log);
  EXPECT_EQ(log.Count(GetParam().valuesRead ? LogLevel::Warning : LogLevel::Error, file.string()), 1);
  EXPECT_TRUE(MovedAside(folder.path()).empty());
  EXPECT_EQ(ReadBytes(file), bytes);

  log.Clear();
  auto healed = Store::OpenFile(file);
  EXPECT_TRUE(healed->persistent());
  ExpectProgress(*healed);
  EXPECT_TRUE(log.lines().empty()) << AllLines(log);
}

INSTANTIATE_TEST_SUITE_P(Faults, SoundFileOnAFaultyDisk,
                         ::testing::Values(FaultCase{"FullDisk", DiskFault::full, true},
                                           FaultCase{"ReadOnlyFolder", DiskFault::readOnlyFolder, true},
                                           FaultCase{"ReadOnlyFile", DiskFault::readOnlyFile, true},
                                           FaultCase{"ReadError", DiskFault::readError, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file on a full disk or in a read-only folder cannot be made: the
// game runs from memory and leaves nothing behind to be mistaken for a store.
TEST(StoreFaults, NoFileCanBeMadeInAReadOnlyFolder) {
  testing::TempFolder folder;
  LogCapture log;
  testing::FaultyDisk disk(DiskFault::readOnlyFolder);
  auto store = Store::OpenFile(folder / "progress.db");
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(log.lines().size(), 1u) << AllLines(log);
  EXPECT_EQ(log.Count(LogLevel::Error, "memory only"), 1);
}

// The same with the operating system's own permissions: a child that cannot
// write the folder (it gives up root first, as chmod does not bind root)
// reads the progress and leaves the file as it was.
TEST(StoreFaults, RealReadOnlyFolderIsStillRead) {
  testing::TempFolder folder;
  const fs::path file = folder / "progress.db";
  WriteProgress(file);
  const std::string bytes = ReadBytes(file);
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int result = testing::RunInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    if (access(folder.path().c_str(), W_OK) == 0) return 77;
    LogCapture log;
    auto store = Store::OpenFile(file);
    const bool ok = !store->persistent() && store->GetInt("LevelStars0") == 3 &&
                    store->GetFloat("LevelTime0") == 12.5f &&
                    log.Count(LogLevel::Warning, file.string()) == 1 && log.lines().size() == 1;
    return ok ? 0 : 1;
  });
  fs::permissions(folder.path(), fs::perms::owner_all);
  if (result == 77) GTEST_SKIP() << "no way to run without write access to the folder here";
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(MovedAside(folder.path()).empty());
  EXPECT_EQ(ReadBytes(file), bytes);
}

class Sqlite {
 public:
  explicit Sqlite(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~Sqlite() { sqlite3_close(db_); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;
  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

// Another program that holds the file exclusively (a database browser in
// exclusive mode, a second game stuck in a transaction) keeps the game from
// opening it: the progress is still read, and the file is left alone.
TEST(StoreFaults, FileLockedByAnotherProgramIsReadAndLeftAlone) {
  testing::TempFolder folder;
  const fs::path file = folder / "progress.db";
  WriteProgress(file);
  Sqlite other(file);
  ASSERT_EQ(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                       "INSERT OR REPLACE INTO prefs(key, value) VALUES('curLocalLevel', 9)"),
            SQLITE_OK);

  LogCapture log;
  {
    auto store = Store::OpenFile(file);
    EXPECT_FALSE(store->persistent());
    ExpectProgress(*store);
  }
  EXPECT_EQ(log.lines().size(), 1u) << AllLines(log);
  EXPECT_EQ(log.Count(LogLevel::Warning, "running twice"), 1);
  EXPECT_TRUE(MovedAside(folder.path()).empty());
}

// A lock held elsewhere while saving: each save gives up after a short wait
// and keeps its values, the first failure is reported once, and the next
// save after the lock is gone makes everything durable.
TEST(StoreFaults, SaveMeetingALockKeepsTheValuesAndWarnsOnce) {
  testing::TempFolder folder;
  const fs::path file = folder / "progress.db";
  auto store = Store::OpenFile(file);
  store->SetInt("LevelAccess0", 1);
  ASSERT_TRUE(store->Flush());

  auto other = std::make_unique<Sqlite>(file);
  ASSERT_EQ(other->Exec("BEGIN IMMEDIATE"), SQLITE_OK);
  LogCapture log;
  store->SetInt("LevelAccess0", 2);
  EXPECT_FALSE(store->Flush());
  store->SetInt("LevelStars0", 3);
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(store->GetInt("LevelStars0"), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning, file.string()), 1) << AllLines(log);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << AllLines(log);

  other.reset();
  EXPECT_TRUE(store->Flush());
  auto durable = Store::OpenFile(file);
  EXPECT_EQ(durable->GetInt("LevelAccess0"), 2);
  EXPECT_EQ(durable->GetInt("LevelStars0"), 3);
}

// A pipe, a folder or a device where the file or one of its logs should be:
// reading it could wait forever, so the store starts in memory at once and
// leaves the thing where it is.
TEST(StoreFaults, PipeOrFolderInTheFilesPlaceNeverHangs) {
  for (const char* name : {"progress.db", "progress.db-wal", "progress.db-journal"}) {
    for (const bool pipe : {true, false}) {
      SCOPED_TRACE(std::string(name) + (pipe ? " pipe" : " folder"));
      testing::TempFolder folder;
      const fs::path odd = folder / name;
      if (pipe)
        ASSERT_EQ(mkfifo(odd.c_str(), 0644), 0);
      else
        fs::create_directory(odd);
      const int result = testing::RunInChild(
          [&] {
            LogCapture log;
            auto store = Store::OpenFile(folder / "progress.db");
            store->SetInt("k", 1);
            const bool ok = !store->persistent() && store->Flush() && store->GetInt("k") == 1 &&
                            log.Count(LogLevel::Error, odd.string()) == 1 && log.lines().size() == 1;
            return ok ? 0 : 1;
          },
          10);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(fs::status(odd).type(), pipe ? fs::file_type::fifo : fs::file_type::directory);
      EXPECT_TRUE(MovedAside(folder.path()).empty());
    }
  }
}

}  // namespace
}  // namespace bloom

/*
 * Exercises Store through real files: values are set in one store, then read through another
 * opened on the same path, so a check on the second store sees what reached the disk and not what
 * the first holds in memory. Pending writes get there by Flush or by closing the store, and
 * several tests rely on the close alone. The last tests cover the fallback to memory and the
 * process-wide current store, which has to be cleared again so that it does not carry over into
 * other tests.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/store/temp_folder.h"

namespace bloom {
namespace {

using namespace std::string_literals;

class StoreFile : public ::testing::Test {
 protected:
  // Each call opens a separate store on the same file, also while an earlier one is still open.
  std::unique_ptr<Store> Open() { return Store::OpenFile(file_); }

  testing::TempFolder folder_;
  // Initialised from folder_, so it has to be declared after it.
  std::filesystem::path file_ = folder_ / "progress.db";
};

// Keys are data: quotes, semicolons and SQL fragments are stored as written,
// and keys differing only in case are different keys.
TEST_F(StoreFile, HostileAndSimilarKeysRoundTripAsData) {
  // The s suffix keeps the NUL inside "nul\0byte"; without it the string would end there and equal
  // the next key, "nul". The empty string is a valid key too.
  const std::vector<std::string> keys = {
      "LevelAccess0",
      "it's",
      "\"quoted\"",
      "a; DROP TABLE prefs; --",
      "x'); DELETE FROM prefs; --",
      "?1",
      "Key",
      "key",
      "KEY",
      "",
      "tab\tand\nnewline",
      "nul\0byte"s,
      "nul",
      "Blüte",
  };
  {
    auto store = Open();
    // Each key gets its own number, so a mix-up shows: "Key", "key" and "KEY" hold 106, 107 and
    // 108, and if case were ignored the last write would win for all three.
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) store->SetInt(keys[i], 100 + i);
    ASSERT_TRUE(store->Flush());
  }
  auto reopened = Open();
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_TRUE(reopened->HasKey(keys[i]));
    EXPECT_EQ(reopened->GetInt(keys[i], -1), 100 + i);
  }
  // This spelling was never written; only a lookup that ignores case would find it.
  EXPECT_FALSE(reopened->HasKey("KeY"));
}

TEST_F(StoreFile, NumbersRoundTripExactly) {
  const std::vector<int> ints = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const std::vector<float> floats = {0.0f,
                                     -0.0f,
                                     12.5f,
                                     -3.0f,
                                     0.1f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::infinity()};
  {
    auto store = Open();
    for (std::size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
    // No Flush follows; leaving the block closes the store and saves the values.
    for (std::size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
  }
  auto reopened = Open();
  for (std::size_t i = 0; i < ints.size(); ++i)
    EXPECT_EQ(reopened->GetInt("i" + std::to_string(i), 7), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // The default 7 is in neither list, so a missing value cannot look like a match.
    const float back = reopened->GetFloat("f" + std::to_string(i), 7);
    EXPECT_EQ(back, floats[i]) << i;
    // -0.0f compares equal to 0.0f, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(back), std::signbit(floats[i])) << i;
  }
}

// A key holds one kind of number; reading it as the other kind gives the
// default, though the key is present.
TEST_F(StoreFile, ReadingTheOtherKindGivesTheDefault) {
  auto store = Open();
  store->SetFloat("LevelTime0", 4.5f);
  store->SetInt("LevelStars0", 3);
  EXPECT_EQ(store->GetInt("LevelTime0", -9), -9);
  EXPECT_EQ(store->GetFloat("LevelStars0", -9), -9);
  EXPECT_TRUE(store->HasKey("LevelTime0"));
  // Writing the other kind replaces both the value and its kind, so now the float read falls back
  // to the default.
  store->SetInt("LevelTime0", 2);
  EXPECT_EQ(store->GetInt("LevelTime0", -9), 2);
  EXPECT_EQ(store->GetFloat("LevelTime0", -9), -9);
}

TEST_F(StoreFile, NaNIsRefusedAndTheOldValueKept) {
  LogCapture log;
  auto store = Open();
  store->SetFloat("t", 1.5f);
  store->SetFloat("t", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(store->GetFloat("t"), 1.5f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "NaN"), 1);
  // SQLite turns a NaN into NULL, which the NOT NULL value column would reject, so the refused
  // value must not linger among the pending writes.
  EXPECT_TRUE(store->Flush());
}

// Another connection sees what is durable: nothing before the flush, every
// write after it, and writes left unflushed once the store closes normally.
TEST_F(StoreFile, WritesBecomeDurableAtFlushOrClose) {
  auto store = Open();
  store->SetInt("a", 1);
  store->SetFloat("b", 2.5f);
  // The second store reads the file, where "a" has not arrived yet, while the first answers from
  // its pending writes.
  EXPECT_FALSE(Open()->HasKey("a"));
  EXPECT_EQ(store->GetInt("a"), 1);

  ASSERT_TRUE(store->Flush());
  {
    auto durable = Open();
    EXPECT_EQ(durable->GetInt("a"), 1);
    EXPECT_EQ(durable->GetFloat("b"), 2.5f);
  }

  store->SetInt("a", 10);
  store->SetInt("c", 3);
  // Until the close, the file keeps the last flushed value 1, though the first store already holds
  // 10.
  EXPECT_EQ(Open()->GetInt("a"), 1);
  store.reset();
  auto durable = Open();
  EXPECT_EQ(durable->GetInt("a"), 10);
  EXPECT_EQ(durable->GetInt("c"), 3);
}

TEST_F(StoreFile, DeleteAllIsDurableAtOnceAndDropsPendingWrites) {
  auto store = Open();
  store->SetInt("kept before", 1);
  ASSERT_TRUE(store->Flush());
  store->SetInt("pending", 2);
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("kept before"));
  EXPECT_FALSE(store->HasKey("pending"));
  {
    // Opened without a Flush in between: the deletion has to reach the file by itself.
    auto durable = Open();
    EXPECT_FALSE(durable->HasKey("kept before"));
    EXPECT_FALSE(durable->HasKey("pending"));
  }
  // Writes made after the deletion are saved as usual, and closing must not bring back what was
  // deleted.
  store->SetInt("after", 3);
  store.reset();
  auto durable = Open();
  EXPECT_EQ(durable->GetInt("after"), 3);
  EXPECT_FALSE(durable->HasKey("kept before"));
}

TEST_F(StoreFile, OpenInDataFolderUsesProgressDbAndKeepsTheFolder) {
  auto store = Store::OpenInDataFolder(folder_.path());
  store->SetInt("x", 5);
  store.reset();
  EXPECT_TRUE(std::filesystem::exists(file_));
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("x"), 5);
  EXPECT_EQ(reopened->folder(), folder_.path());
  EXPECT_TRUE(reopened->persistent());
}

// Where no file can be made the game still runs, with its progress in memory.
TEST_F(StoreFile, UncreatableFileFallsBackToMemory) {
  { std::ofstream notAFolder(folder_ / "plain-file"); }
  LogCapture log;
  // A path that runs through a plain file cannot be created whatever the permissions, so this also
  // holds when the tests run as root.
  auto store = Store::OpenFile(folder_ / "plain-file" / "progress.db");
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(store->folder(), folder_ / "plain-file");
  EXPECT_EQ(log.Count(LogLevel::Error, "memory only"), 1);
  store->SetInt("k", 4);
  // In memory Flush reports success although nothing becomes durable, so callers need persistent()
  // to tell the two apart.
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->GetInt("k"), 4);
}

TEST(CurrentStore, IsTheOneSetAndClosingItFlushes) {
  testing::TempFolder folder;
  Store::SetCurrent(Store::OpenInDataFolder(folder.path()));
  Store::Current().SetInt("curLocalLevel", 9);
  // Clearing the current store closes it, and that saves the 9 the next line reads from the file.
  Store::SetCurrent(nullptr);
  EXPECT_EQ(Store::OpenInDataFolder(folder.path())->GetInt("curLocalLevel"), 9);

  LogCapture log;
  // With no store set, Current() logs a warning and supplies one in memory; later calls return the
  // same object, so values set in it are not lost between calls.
  Store& fallback = Store::Current();
  EXPECT_EQ(log.Count(LogLevel::Warning, "no store was opened"), 1);
  EXPECT_FALSE(fallback.persistent());
  EXPECT_FALSE(fallback.HasKey("curLocalLevel"));
  EXPECT_EQ(&Store::Current(), &fallback);
  // Drops the fallback so that tests run later in this process do not inherit it; the reference
  // above is invalid from here on.
  Store::SetCurrent(nullptr);
}

}  // namespace
}  // namespace bloom

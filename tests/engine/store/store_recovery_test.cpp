/*
 * Checks what Store::OpenFile does when progress.db holds bytes it cannot use as a store, or none
 * at all. The parameterised test writes one kind of broken file, opens it, and expects the old
 * bytes under a new name beside a fresh, working store; the broken kinds come from make functions,
 * two of which start from a real store and damage it. Every log check depends on LogCapture being
 * alive before the open it observes. The remaining tests cover two bad files in quick succession
 * and an empty file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "tests/engine/store/temp_folder.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever was in the file; the stream's destructor writes out the data, so the bytes are
// there when the function returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A real store file with enough values to span many pages.
std::string SoundStoreBytes(const fs::path& scratch) {
  {
    // Nothing calls Flush here: the block closes the store before the file is read back, and
    // closing is what puts the values into it.
    auto store = Store::OpenFile(scratch);
    for (int i = 0; i < 3000; ++i)
      store->SetInt("a rather long key to fill pages, number " + std::to_string(i), i);
  }
  return ReadBytes(scratch);
}

// Only renamed copies of progress.db count, so scratch.db in the same folder is ignored. The order
// of the result is unspecified.
std::vector<fs::path> MovedAside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("progress.db.corrupt-")) found.push_back(entry.path());
  return found;
}

struct UnusableFile {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture; scratch is a path where make
  // may build a store of its own.
  std::string (*make)(const fs::path& scratch);
};

class UnusableStoreFile : public ::testing::TestWithParam<UnusableFile> {};

TEST_P(UnusableStoreFile, IsMovedAsideWithAWarningAndAFreshStoreWorks) {
  testing::TempFolder folder;
  const fs::path file = folder / "progress.db";
  const std::string bytes = GetParam().make(folder / "scratch.db");
  WriteBytes(file, bytes);

  // Started after make has run, so lines logged while building the scratch store cannot be
  // counted.
  LogCapture log;
  {
    auto store = Store::OpenFile(file);
    EXPECT_TRUE(store->persistent());
    // The truncated and renamed cases both began with this key, so finding it would mean that old
    // data had leaked into the fresh store.
    EXPECT_FALSE(store->HasKey("a rather long key to fill pages, number 0"));
    store->SetInt("isSound", 0);
    ASSERT_TRUE(store->Flush());
  }
  const auto aside = MovedAside(folder.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(aside[0].filename().string().starts_with("progress.db.corrupt-2")) << aside[0];
  EXPECT_EQ(ReadBytes(aside[0]), bytes);
  // With one warning in total, the two path counts below have to match the same line.
  ASSERT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, file.string()), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, aside[0].string()), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  log.Clear();
  // The default is 1 and the stored value 0, so a lost value cannot pass as a saved one. The
  // temporary store lives until the end of the full expression.
  EXPECT_EQ(Store::OpenFile(file)->GetInt("isSound", 1), 0);
  EXPECT_EQ(log.lines().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableStoreFile,
                         ::testing::Values(UnusableFile{"GarbageBytes",
                                                        [](const fs::path&) {
                                                          std::string garbage;
                                                          // 500 repeats of 18 bytes give 9000 bytes, none of
                                                          // which form SQLite's file header.
                                                          for (int i = 0; i < 500; ++i)
                                                            garbage += "not a database \x01\xff ";
                                                          return garbage;
                                                        }},
                                           UnusableFile{"TruncatedStore",
                                                        [](const fs::path& scratch) {
                                                          const std::string whole = SoundStoreBytes(scratch);
                                                          // The first third keeps the header but loses most of
                                                          // the pages it accounts for.
                                                          return whole.substr(0, whole.size() / 3);
                                                        }},
                                           UnusableFile{"TableWithoutValueColumn",
                                                        [](const fs::path& scratch) {
                                                          std::string bytes = SoundStoreBytes(scratch);
                                                          // Renames the column in the stored table
                                                          // definition.
                                                          const auto at = bytes.find("value NOT NULL");
                                                          // "value" becomes "vxlue", the same length, so the
                                                          // page layout stays intact and only the table
                                                          // definition is wrong. Were the text not found, the
                                                          // store would stay sound and the test would fail on
                                                          // finding its old key.
                                                          if (at != std::string::npos) bytes[at + 1] = 'x';
                                                          return bytes;
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreRecovery, TwoBadFilesInOneSecondAreBothKept) {
  testing::TempFolder folder;
  const fs::path file = folder / "progress.db";
  LogCapture log;
  WriteBytes(file, std::string(4096, 'A'));
  Store::OpenFile(file);
  // Overwrites the fresh store that the previous open left behind. Different letters let the two
  // kept copies be told apart by content, whatever order the folder lists them in.
  WriteBytes(file, std::string(4096, 'B'));
  Store::OpenFile(file);
  std::vector<std::string> kept;
  for (const auto& path : MovedAside(folder.path())) kept.push_back(ReadBytes(path));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

// A process killed right after making the file leaves it empty: that is a
// fresh store, not a corrupt one.
TEST(StoreRecovery, EmptyFileIsAFreshStoreNotACorruptOne) {
  testing::TempFolder folder;
  WriteBytes(folder / "progress.db", "");
  LogCapture log;
  auto store = Store::OpenFile(folder / "progress.db");
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(MovedAside(folder.path()).empty());
  EXPECT_EQ(log.lines().size(), 0u);
}

}  // namespace
}  // namespace bloom

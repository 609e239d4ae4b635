#include "engine/store/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "tests/engine/store/temp_folder.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct FolderCase {
  const char* name;
  std::optional<std::string> xdg;  // under the test's root when xdgAbsolute
  bool xdgAbsolute;
  std::optional<std::string> overrideDir;
  std::string expected;  // relative to the test's root
};

class DataFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolder, ResolvesAndCreatesTheFolder) {
  const FolderCase& c = GetParam();
  testing::TempFolder root;
  ScopedEnv home("HOME", (root / "home").string());
  std::optional<std::string> xdg;
  if (c.xdg) xdg = c.xdgAbsolute ? (root / *c.xdg).string() : *c.xdg;
  ScopedEnv xdgData("XDG_DATA_HOME", xdg);
  std::optional<fs::path> overrideDir;
  if (c.overrideDir) overrideDir = root / *c.overrideDir;

  const fs::path folder = ResolveDataFolder(overrideDir);
  EXPECT_EQ(folder, root / c.expected);
  EXPECT_TRUE(fs::is_directory(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolder,
    ::testing::Values(
        FolderCase{"XdgDataHome", "xdg", true, std::nullopt, "xdg/bloom"},
        FolderCase{"NoXdgUsesHome", std::nullopt, false, std::nullopt, "home/.local/share/bloom"},
        FolderCase{"EmptyXdgUsesHome", "", false, std::nullopt, "home/.local/share/bloom"},
        FolderCase{"RelativeXdgIsIgnored", "relative/xdg", false, std::nullopt, "home/.local/share/bloom"},
        FolderCase{"OverrideWins", "xdg", true, "chosen/dir", "chosen/dir"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty --data-dir would put the saves in the working folder, and a file
// named as the folder would leave them in memory: both are refused up front.
TEST(DataFolderProblem, EmptyOrNotAFolderIsRefusedAndFoldersToBeMadeAreFine) {
  testing::TempFolder folder;
  const fs::path file = folder / "a file";
  { std::ofstream(file) << "x"; }
  ASSERT_TRUE(DataFolderProblem("").has_value());
  EXPECT_NE(DataFolderProblem("")->find("empty"), std::string::npos);
  ASSERT_TRUE(DataFolderProblem(file.string()).has_value());
  EXPECT_NE(DataFolderProblem(file.string())->find(file.string()), std::string::npos);
  EXPECT_FALSE(DataFolderProblem(folder.path().string()).has_value());
  EXPECT_FALSE(DataFolderProblem((folder / "not yet" / "made").string()).has_value());
}

}  // namespace
}  // namespace bloom

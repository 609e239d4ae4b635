// Where the game finds its content: beside the executable in the build tree,
// under share/bloom/content when installed, else the source tree's folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/resources.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

TEST(ContentRootTest, FindsTheBuildTreeTheInstalledLayoutOrTheSourceTree) {
  fs::path root = fs::temp_directory_path() / ("bloom_content_root_" + std::to_string(::getpid()));
  struct Case {
    const char* executable;
    const char* contentFolder;  // made before the lookup; "" for none
    const char* expected;       // relative to root; "source" for the fallback
  };
  const Case cases[] = {
      {"build/app/bloom", "build/app/content", "build/app/content"},
      {"usr/bin/bloom", "usr/share/bloom/content", "usr/share/bloom/content"},
      {"opt/bloom/bin/bloom", "", "source"},
  };
  for (const Case& c : cases) {
    fs::remove_all(root);
    fs::create_directories((root / c.executable).parent_path());
    if (*c.contentFolder) fs::create_directories(root / c.contentFolder);
    fs::path found = Resources::DefaultContentRoot(root / c.executable, root / "source");
    fs::path expected = root / c.expected;
    EXPECT_EQ(found, expected.lexically_normal()) << c.executable;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace bloom

// Where the game finds its content: beside the executable in the build tree,
// under share/bloom/content when installed, else the source tree's folder;
// and reading a content file's bytes whole.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

TEST(ContentRootTest, ReadsAFilesBytesWholeOrNothing) {
  const fs::path root = fs::temp_directory_path() / ("bloom_read_bytes_" + std::to_string(::getpid()));
  fs::create_directories(root / "folder");
  std::vector<std::uint8_t> large(300000);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
  large[10] = 0;  // a NUL does not end a binary file
  std::ofstream(root / "large.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(large.data()), static_cast<std::streamsize>(large.size()));
  std::ofstream(root / "empty.bin");

  EXPECT_EQ(Resources::ReadBinaryFile(root / "large.bin"), large);
  EXPECT_EQ(Resources::ReadBinaryFile(root / "empty.bin"), std::vector<std::uint8_t>{});
  EXPECT_EQ(Resources::ReadBinaryFile(root / "missing.bin"), std::nullopt);
  EXPECT_EQ(Resources::ReadBinaryFile(root / "folder"), std::nullopt);
  fs::remove_all(root);
}

}  // namespace
}  // namespace bloom

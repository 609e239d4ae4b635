#include "engine/render/image_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

class ImageIoTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("bloom_image_io_" + std::string(info->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  }

  static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

// A 16 x 8 picture: red upper half, blue lower half (SVG's y runs downwards).
const std::string kHalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8" viewBox="0 0 16 8">)"
    R"(<rect x="0" y="0" width="16" height="4" fill="#ff0000"/>)"
    R"(<rect x="0" y="4" width="16" height="4" fill="#0000ff"/></svg>)";

TEST_F(ImageIoTest, PngSavedAndLoadedBackIsTheSamePicture) {
  PixelSurface picture(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      picture.set(x, y,
                  {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(90 * y), 7,
                   static_cast<std::uint8_t>(x == 0 ? 0 : 60 * x + y)});
    }
  }
  const std::string path = PathOf("picture.png");
  ASSERT_TRUE(SavePngFile(picture, path));
  EXPECT_TRUE(LoadPngFile(path) == picture);
  EXPECT_TRUE(LoadPngFromMemory(ReadBytes(path), "picture.png") == picture);
}

TEST_F(ImageIoTest, SvgIsDrawnAtTheAskedSizeWithRowZeroAtTheBottom) {
  const std::string path = Write("halves.svg", kHalvesSvg);
  struct Case {
    int askWidth, askHeight, width, height;
  };
  for (const Case c : {Case{32, 16, 32, 16}, Case{64, 0, 64, 32}, Case{0, 4, 8, 4}, Case{0, 0, 16, 8}}) {
    SCOPED_TRACE(testing::Message() << "asked " << c.askWidth << "x" << c.askHeight);
    const PixelSurface picture = LoadSvgFile(path, c.askWidth, c.askHeight);
    ASSERT_EQ(picture.width(), c.width);
    ASSERT_EQ(picture.height(), c.height);
    EXPECT_EQ(picture.at(c.width / 2, 0), kBlue);
    EXPECT_EQ(picture.at(c.width - 1, c.height / 4), kBlue);
    EXPECT_EQ(picture.at(0, c.height - 1), kRed);
    EXPECT_EQ(picture.at(c.width / 2, c.height * 3 / 4), kRed);
  }
  const std::vector<std::uint8_t> bytes(kHalvesSvg.begin(), kHalvesSvg.end());
  EXPECT_TRUE(LoadSvgFromMemory(bytes, "halves.svg", 32, 16) == LoadSvgFile(path, 32, 16));
}

TEST_F(ImageIoTest, FailuresLogAnErrorNamingTheFile) {
  const std::string notPng = Write("not_a_picture.png", "hello");
  const std::string missing = PathOf("missing.png");
  const std::string noFolder = PathOf("no/such/folder/out.png");
  const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5};
  struct Case {
    std::string name;
    std::function<bool()> fails;  // true when the call gave an empty result
    std::string fileInMessage;
  };
  const std::vector<Case> cases = {
      {"missing file", [&] { return LoadPngFile(missing).empty(); }, missing},
      {"text named .png", [&] { return LoadPngFile(notPng).empty(); }, notPng},
      {"garbage bytes", [&] { return LoadPngFromMemory(garbage, "blob.png").empty(); }, "blob.png"},
      {"no bytes", [&] { return LoadPngFromMemory({}, "nothing.png").empty(); }, "nothing.png"},
      {"PNG as SVG", [&] { return LoadSvgFile(notPng, 8, 8).empty(); }, notPng},
      {"broken SVG", [&] { return LoadSvgFromMemory(garbage, "blob.svg", 8, 8).empty(); }, "blob.svg"},
      {"saving nothing", [&] { return !SavePngFile(PixelSurface(), PathOf("empty.png")); }, "empty.png"},
      {"saving into a missing folder", [&] { return !SavePngFile(PixelSurface(2, 2), noFolder); }, noFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(log.Count(LogLevel::Error, c.fileInMessage), 1);
  }
}

}  // namespace
}  // namespace bloom

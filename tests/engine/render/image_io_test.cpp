/*
 * Saves, loads and draws small pictures and checks their pixels, their sizes and the errors logged
 * when that fails. The inputs are built in code and go to the loaders either as bytes or through
 * files in a folder that the fixture makes afresh for each test. Failures are run from tables: a
 * load must give an empty picture, a save must return false, and the log must name the file.
 * PngHeader makes PNG beginnings without pixel data, which serve both the refusal of oversized
 * pictures and the reading of declared sizes.
 */
#include "engine/render/image_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/picture_size.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

class ImageIoTest : public testing::Test {
 protected:
  // The folder is named after the running test, so tests with different names do not share files.
  // It is emptied first, because files left by an aborted run could make a path exist that a test
  // expects to be missing.
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("bloom_image_io_" + std::string(info->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const std::string& text) const {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // path is returned. Binary mode keeps line ends as they are.
    std::ofstream(PathOf(name), std::ios::binary) << text;
    return PathOf(name);
  }

  static std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take each byte as it is, where formatted reading would skip
    // whitespace. A file that cannot be opened gives an empty vector.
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
      // The values stay within a byte: the largest alpha is 60 * 4 + 2 = 242. Column 0 has alpha 0
      // but still has colour, such as (0, 90, 7, 0), so a round trip that drops the colour of
      // transparent pixels fails.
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
  // A side asked as 0 follows from the picture's 16:8 shape: 64x0 gives 64x32 and 0x4 gives 8x4.
  // With both 0 the declared size is used.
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
    // The lambdas capture the paths and bytes above by reference, so those must outlive the table.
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
    // A fresh capture for each case, so one case's error cannot count for the next.
    LogCapture log;
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(log.Count(LogLevel::Error, c.fileInMessage), 1);
  }
}

// The first bytes of a PNG declaring width x height: signature and a whole
// IHDR chunk (with its CRC, so a decoder would accept it and go on).
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
  // The eight signature bytes are followed by the chunk's length, 13, and its type, IHDR.
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // PNG stores numbers with the highest byte first: 20000 is 0x4e20 and goes out as 00 00 4e 20.
  auto put32 = [&bytes](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put32(width);
  put32(height);
  for (std::uint8_t b : {8, 6, 0, 0, 0}) bytes.push_back(b);  // 8-bit RGBA, no interlace
  std::uint32_t crc = 0xffffffffu;
  // The checksum covers the chunk's type and data but not its length, so it starts at byte 12,
  // after 8 signature and 4 length bytes.
  for (size_t i = 12; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    // The bracket is all ones when the lowest bit is set and zero otherwise, so the polynomial is
    // applied only for set bits.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  put32(~crc);
  return bytes;
}

TEST_F(ImageIoTest, PicturesDeclaredTooLargeAreRefusedBeforeDecoding) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool svg;
    int askWidth, askHeight;
    std::string reason;
  };
  auto text = [](const std::string& t) { return std::vector<std::uint8_t>(t.begin(), t.end()); };
  const std::string tooLarge = "beyond the largest picture side";
  // The sizes are picked around integer limits: 46341 squared is 2147488281, just over the largest
  // 32-bit int, and 20000 x 100000 fits one but its 8e9 bytes of RGBA do not. An SVG can also grow
  // too large through the request: 1x1000 asked at width 100 would be 100000 high.
  const std::vector<Case> cases = {
      {"png 20000x100000", PngHeader(20000, 100000), false, 0, 0, tooLarge},
      {"png 46341 square", PngHeader(46341, 46341), false, 0, 0, tooLarge},
      {"png 1x1e9", PngHeader(1, 1000000000), false, 0, 0, tooLarge},
      {"svg 20000x100000", text(R"(<svg width="20000" height="100000"></svg>)"), true, 0, 0, tooLarge},
      {"svg viewBox 46341 square", text(R"(<svg viewBox="0 0 46341 46341"/>)"), true, 0, 0, tooLarge},
      {"svg 1x1e9", text(R"(<svg width="1" height="1e9"/>)"), true, 0, 0, tooLarge},
      {"svg small but asked large", text(R"(<svg width="1" height="1000"/>)"), true, 100, 0, tooLarge},
      {"svg without a size", text(R"(<svg><rect width="1e9" height="1e9"/></svg>)"), true, 0, 0,
       "no usable size"},
      {"svg in percent", text(R"(<svg width="50%" height="50%"/>)"), true, 8, 8, "no usable size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const PixelSurface picture = c.svg ? LoadSvgFromMemory(c.bytes, "big.svg", c.askWidth, c.askHeight)
                                       : LoadPngFromMemory(c.bytes, "big.png");
    EXPECT_TRUE(picture.empty());
    EXPECT_TRUE(log.Contains(c.svg ? "big.svg" : "big.png"));
    // An empty picture alone proves little, since these PNGs have no pixel data and would fail in
    // a decoder too. The message shows that the size was the reason.
    EXPECT_TRUE(log.Contains(c.reason));
  }
}

TEST(DeclaredPictureSize, SvgSizesFollowTheirUnitsAndFallBackToTheViewBox) {
  struct Case {
    const char* text;
    double width, height;  // 0: no usable size
  };
  // Units count at 96 pixels to the inch, so 1in and 72pt both give 96. A missing side is taken
  // from the viewBox unscaled: width 60 over a 30x20 box gives 60x20, not 60x40. The svgx tag is
  // passed over, and the > inside a quoted value does not end the tag.
  const Case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" viewBox="0 0 1 1">)", 540, 960},
      {R"(<?xml version="1.0"?><svg width='1in' height = "72pt">)", 96, 96},
      {R"(<svg width="10mm" height="2.54cm">)", 96 / 2.54, 96},
      {R"(<svg viewBox="0,0,30,20" width="60">)", 60, 20},
      {R"(<svgx width="3" height="3"><svg data="a>b" width="4px" height="5">)", 4, 5},
      {R"(<svg width="-4" height="5">)", 0, 0},
      {R"(<svg width="nan" height="5">)", 0, 0},
      {R"(<svg width="4" height="5")", 0, 0},  // the tag never ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto size = DeclaredSvgSize(c.text);
    if (c.width == 0) {
      EXPECT_FALSE(size);
      continue;
    }
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->width, c.width, 1e-9);
    EXPECT_NEAR(size->height, c.height, 1e-9);
  }
  EXPECT_FALSE(DeclaredPngSize(std::vector<std::uint8_t>(30, 0)));
  // The header alone is enough; no pixel data has to follow it.
  const auto png = DeclaredPngSize(PngHeader(7, 9));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 7);
  EXPECT_EQ(png->height, 9);
}

}  // namespace
}  // namespace bloom

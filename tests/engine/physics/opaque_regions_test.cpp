#include "engine/physics/opaque_regions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bloom {
namespace {

// RGBA8 pixels drawn as text, top row first: '#' opaque, '+' alpha 100,
// anything else clear. Row 0 of the picture is the last line.
struct Art {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  explicit Art(const std::vector<std::string>& lines)
      : width(static_cast<int>(lines.front().size())),
        height(static_cast<int>(lines.size())),
        rgba(static_cast<std::size_t>(width) * height * 4, 0) {
    for (int y = 0; y < height; ++y) {
      const std::string& line = lines[static_cast<std::size_t>(height - 1 - y)];
      for (int x = 0; x < width; ++x) {
        const std::uint8_t alpha = line[static_cast<std::size_t>(x)] == '#'   ? 255
                                   : line[static_cast<std::size_t>(x)] == '+' ? 100
                                                                              : 0;
        rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = alpha;
      }
    }
  }
  RgbaView view() const { return {rgba.data(), width, height, width * 4}; }
};

// "y:begin-end" and a letter per region, letters given in order of first
// appearance, so the text does not depend on how regions are numbered.
std::string Describe(const std::vector<OpaqueRun>& runs) {
  std::map<int, char> letters;
  std::string text;
  for (const OpaqueRun& run : runs) {
    const auto [it, added] = letters.try_emplace(run.region, static_cast<char>('a' + letters.size()));
    if (!text.empty()) text += ' ';
    text +=
        std::to_string(run.y) + ':' + std::to_string(run.begin) + '-' + std::to_string(run.end) + it->second;
  }
  return text;
}

struct RegionCase {
  const char* name;
  std::vector<std::string> art;
  std::uint8_t threshold;
  const char* runs;
};

class OpaqueRegionsTest : public testing::TestWithParam<RegionCase> {};

TEST_P(OpaqueRegionsTest, LabelsRunsByConnectedRegion) {
  const RegionCase& c = GetParam();
  const Art art(c.art);
  EXPECT_EQ(Describe(OpaqueRegionRuns(art.view(), c.threshold)), c.runs);
}

const std::string kWideRow = std::string(60, '.') + std::string(10, '#');

INSTANTIATE_TEST_SUITE_P(
    Pictures, OpaqueRegionsTest,
    testing::Values(RegionCase{"two_islands", {"##..#"}, 128, "0:0-2a 0:4-5b"},
                    // The legs start as two runs and are joined only at the top row.
                    RegionCase{"arch", {"####", "#..#", "#..#"}, 128, "0:0-1a 0:3-4a 1:0-1a 1:3-4a 2:0-4a"},
                    RegionCase{"corner_touch_is_apart", {".#", "#."}, 128, "0:0-1a 1:1-2b"},
                    RegionCase{"below_threshold_is_clear", {"#+#"}, 128, "0:0-1a 0:2-3b"},
                    RegionCase{"at_threshold_is_opaque", {"#+#"}, 100, "0:0-3a"},
                    RegionCase{"run_across_words_to_row_end", {kWideRow, kWideRow}, 128, "0:60-70a 1:60-70a"},
                    RegionCase{"all_clear", {"...", "..."}, 128, ""}),
    [](const testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

TEST(OpaqueRegionRuns, UnreadablePicturesHaveNoRuns) {
  const Art art({"##", "##"});
  RgbaView shortStride = art.view();
  shortStride.strideBytes = 4;
  RgbaView noPixels = art.view();
  noPixels.rgba = nullptr;
  EXPECT_TRUE(OpaqueRegionRuns(shortStride, 128).empty());
  EXPECT_TRUE(OpaqueRegionRuns(noPixels, 128).empty());
  EXPECT_TRUE(OpaqueRegionRuns(RgbaView{}, 128).empty());
}

}  // namespace
}  // namespace bloom

// A cut that leaves a sliver of ground thinner than two pixels beside it
// takes the sliver too, on the incremental path and the full one alike;
// thicker ground, and thin art away from the cut, stay as drawn.

#include <string>

#include "game/terrain/pass_history.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

// 100 x 100 pixels, one unit at 100 pixels a unit, centred on the origin: a
// pocket (rows 60 to 79, columns 20 to 79) whose floor is every row below 60,
// with a blade one pixel wide standing on the floor at column 24.
constexpr int kFloorTop = 60;  // the pocket's first row
std::shared_ptr<bloom::Texture> PocketPicture() {
  return MakePicture(100, 100, [](int x, int y) {
    const bool pocket = x >= 20 && x < 80 && y >= kFloorTop && y < 80;
    const bool blade = x == 24 && y < 70;
    return !pocket || blade;
  });
}
// World y of the lower edge of a pixel row.
double RowY(int row) { return -0.5 + row / 100.0; }

struct SliverCase {
  const char* name;
  int cutTop;     // the cut clears rows below this one, columns 30 to 69
  int cutBottom;  // ... from this row up
  int floor;      // opaque pixels of the floor's top ten rows over the cut
  std::size_t
      colliderPaths;  // outline, pocket, an earlier hole, and the cut when ground parts it from the pocket
};

class SliverTest : public TerrainTest, public ::testing::WithParamInterface<std::tuple<SliverCase, bool>> {};

TEST_P(SliverTest, ACutTakesTheSliverItLeavesAndNothingThicker) {
  const auto [c, incremental] = GetParam();
  game::Destruction2D* d = Destructible("Ground", PocketPicture());
  d->passHistory().incremental = incremental;
  Frames(1);
  // An earlier cut far away, so the next pass can draw over its output.
  d->DestroyByPolygon(Box(-0.45, -0.45, -0.35, -0.35));
  Frames(1);
  d->DestroyByPolygon(Box(-0.2, RowY(c.cutBottom) + 0.002, 0.2, RowY(c.cutTop) + 0.002));
  Frames(1);
  const bloom::Texture& out = *d->outputTexture;
  EXPECT_EQ(OpaquePixels(out, 31, kFloorTop - 10, 69, kFloorTop), c.floor);
  EXPECT_EQ(OpaquePixels(out, 24, kFloorTop, 25, 70), 10) << "the blade away from the cut stays";
  EXPECT_EQ(OpaquePixels(out, 0, 0, 30, kFloorTop), 30 * kFloorTop - 100)
      << "the ground beside the cut stays";
  bloom::PolygonCollider2D* collider = CurrentCollider(d->gameObject());
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->paths().size(), c.colliderPaths);
  if (incremental) {
    EXPECT_GE(d->passHistory().partialPasses(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SliverTest,
    ::testing::Combine(::testing::Values(
                           // Below the floor: one row left is a sliver, and goes; two and four rows stay.
                           SliverCase{"OnePixelBelowTheFloor", kFloorTop - 1, 30, 0, 3},
                           SliverCase{"TwoPixelsBelowTheFloor", kFloorTop - 2, 30, 2 * 38, 4},
                           SliverCase{"FourPixelsBelowTheFloor", kFloorTop - 4, 30, 4 * 38, 4},
                           // Just above the floor's top, and one row into it: the rest of the floor stays.
                           SliverCase{"AboveTheFloor", 75, kFloorTop, 10 * 38, 3},
                           SliverCase{"OneRowIntoTheFloor", 75, kFloorTop - 1, 9 * 38, 3}),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Incremental" : "Full");
    });

}  // namespace
}  // namespace terraintest

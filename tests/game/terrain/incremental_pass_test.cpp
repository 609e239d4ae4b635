// Drawing only the new erases over the previous output, and re-tracing only
// the changed pixels, must give what the full redraw and the full trace
// give: the same pixels and the same collider paths, cut after cut, with
// the edge shade off and on.

#include <algorithm>
#include <cmath>
#include <random>

#include "game/terrain/geometry/linear_cut.h"
#include "game/terrain/pass_history.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;

constexpr int kCuts = 200;
constexpr int kStampEvery = 60;  // frames
constexpr bloom::Rgba8 kGround{120, 80, 40, 255};
const game::EdgeShade kShade{0.05f, {0.2f, 0.1f, 0.05f, 0.75f}};

// Ground with a bumpy top, a round hole and a few loose specks.
std::shared_ptr<bloom::Texture> Ground() {
  return MakePicture(256, 192, [](int x, int y) {
    const double top = 150 + 20 * std::sin(x / 17.0);
    const bool hole = std::hypot(x - 70, y - 60) < 18;
    const bool speck = (x % 61 == 7 && y % 47 == 5);
    return (y < top && !hole) || speck;
  });
}

// What one run left after each frame.
struct Snapshot {
  bloom::PixelSurface pixels;
  std::vector<std::vector<bloom::Vec2>> paths;
};

// Pixels showing the ground as the shade darkens it.
int ShadedGroundPixels(const bloom::PixelSurface& pixels) {
  const bloom::Rgba8 shade = bloom::ToRgba8(kShade.color);
  auto toward = [&](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(
        std::lround((from * (255.0 - shade.a) + to * static_cast<double>(shade.a)) / 255));
  };
  const bloom::Rgba8 shaded{toward(kGround.r, shade.r), toward(kGround.g, shade.g),
                            toward(kGround.b, shade.b), 255};
  return static_cast<int>(std::count(pixels.pixels().begin(), pixels.pixels().end(), shaded));
}

class IncrementalPassTest : public TerrainTest {
 protected:
  // A band of random width along a random segment inside the picture
  // (2.56 x 1.92 units about the origin).
  static game::Polygon2D RandomCut(std::mt19937& random) {
    std::uniform_real_distribution<double> x(-1.3, 1.3), y(-1.0, 1.0), along(-0.4, 0.4), size(0.03, 0.15);
    const double ax = x(random), ay = y(random);
    const double bx = ax + along(random), by = ay + along(random);
    const float s = static_cast<float>(size(random));
    const game::LinearCut cut =
        game::LinearCut::Create(game::Pair2D(game::MakePoint(ax, ay), game::MakePoint(bx, by)), s);
    return game::Polygon2D(cut.GetPointsList());
  }

  // The same cuts, stamps and frames on a new ground object, until kCuts
  // cuts have been accepted. Both runs sit at the same place and are served
  // by the same pooled buffer, so that they compute with the same numbers.
  std::vector<Snapshot> Run(bool incremental, bool shade, game::PassHistory** history) {
    Destruction2D* d = Destructible("Ground", Ground());
    d->passHistory().incremental = incremental;
    if (shade) d->edgeShade = kShade;
    Frames(1);
    auto stamp = MakePicture(8, 8, [](int, int) { return true; });
    std::mt19937 random(20240611);
    std::vector<Snapshot> snapshots;
    int accepted = 0;
    for (int frame = 0; accepted < kCuts && frame < 4 * kCuts; ++frame) {
      // Now and then two cuts share a frame, or a stamp comes along.
      const int inThisFrame = frame % 7 == 3 ? 2 : 1;
      for (int i = 0; i < inThisFrame; ++i) d->DestroyByPolygon(RandomCut(random));
      accepted += static_cast<int>(d->eraseEvents.size());
      if (frame % kStampEvery == kStampEvery / 2) d->AddModifier(stamp, {0, 0}, {2, 2}, 15);
      Frames(1);
      if (!d->gameObject().alive()) break;
      snapshots.push_back({d->outputTexture->surface(), CurrentCollider(d->gameObject())->paths()});
    }
    *history = &d->passHistory();
    return snapshots;
  }
};

class RandomCutsTest : public IncrementalPassTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RandomCutsTest, TwoHundredRandomCutsGiveThePixelsAndOutlinesOfTheFullPass) {
  const bool shade = GetParam();
  game::PassHistory* fastHistory = nullptr;
  const std::vector<Snapshot> fast = Run(true, shade, &fastHistory);
  const std::size_t stamps = (fast.size() + kStampEvery / 2) / kStampEvery;
  EXPECT_EQ(fastHistory->fullPasses(), 1 + stamps) << "the first pass and one after each stamp";
  EXPECT_GT(fastHistory->partialPasses(), static_cast<std::size_t>(kCuts) * 3 / 4);
  EXPECT_GE(fastHistory->partialTraces(), fastHistory->partialPasses());
  bloom::DestroyImmediate(FindObject(scene(), "Ground"));

  game::PassHistory* fullHistory = nullptr;
  const std::vector<Snapshot> full = Run(false, shade, &fullHistory);
  EXPECT_EQ(fullHistory->partialPasses(), 0u);
  ASSERT_EQ(full.size(), fast.size());
  for (std::size_t i = 0; i < fast.size(); ++i) {
    SCOPED_TRACE("after frame " + std::to_string(i));
    ASSERT_TRUE(fast[i].pixels == full[i].pixels);
    ASSERT_EQ(fast[i].paths, full[i].paths);
  }
  bloom::GameObject* ground = FindObject(scene(), "Ground");
  ASSERT_NE(ground, nullptr) << "all cuts accepted while the ground lasted";
  EXPECT_LT(OpaquePixels(*ground->GetComponent<Destruction2D>()->outputTexture),
            OpaquePixels(*Ground()) * 3 / 4)
      << "the cuts erased plenty";
  if (shade)
    EXPECT_GT(ShadedGroundPixels(full.back().pixels), 2000) << "the cuts have dark edges";
  else
    EXPECT_EQ(ShadedGroundPixels(full.back().pixels), 0);
}

INSTANTIATE_TEST_SUITE_P(EdgeShade, RandomCutsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "ShadeOn" : "ShadeOff";
                         });

TEST_F(IncrementalPassTest, AnOutputChangedBehindItsBackIsRedrawnInFull) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  Frames(1);
  d->DestroyByPolygon(Box(-0.6, -0.6, -0.3, 0.6));
  Frames(1);
  const std::size_t full = d->passHistory().fullPasses();
  // Someone paints over the output: the next pass may not build on it.
  d->outputTexture->mutableSurface().Clear({9, 9, 9, 255});
  d->outputTexture->Apply();
  d->DestroyByPolygon(Box(0.3, -0.6, 0.6, 0.6));
  Frames(1);
  EXPECT_EQ(d->passHistory().fullPasses(), full + 1);
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 60 * 100);
  EXPECT_EQ(d->outputTexture->GetPixel(50, 50), (bloom::Rgba8{120, 80, 40, 255})) << "the picture, redrawn";
}

TEST_F(IncrementalPassTest, ASplitPieceDrawnOverItsOutputKeepsThePixelsOfItsFullRedraw) {
  // The piece clears its sibling's pixels on both paths, shaded bands included.
  auto run = [&](bool incremental) {
    Destruction2D* block = Destructible("Block", Ground());
    block->enableSplit = true;
    block->edgeShade = kShade;
    Frames(1);
    block->DestroyByPolygon(Box(-0.05, -1, 0.05, 1));
    Frames(2);
    Destruction2D* piece = FindObject(scene(), "Block (1)")->GetComponent<Destruction2D>();
    piece->passHistory().incremental = incremental;
    std::mt19937 random(77);
    std::vector<bloom::PixelSurface> snapshots;
    for (int cut = 0; cut < 12; ++cut) {
      // Cuts about the middle, so that the bands reach over the erased sibling.
      game::Polygon2D polygon = RandomCut(random);
      for (const game::Vector2DRef& p : polygon.points()) p->x *= 0.2;
      piece->DestroyByPolygon(polygon);
      Frames(1);
      snapshots.push_back(piece->outputTexture->surface());
    }
    EXPECT_EQ(piece->passHistory().partialPasses() > 0, incremental);
    for (Destruction2D* d : Destruction2D::GetList()) bloom::DestroyImmediate(&d->gameObject());
    return snapshots;
  };
  const std::vector<bloom::PixelSurface> fast = run(true);
  const std::vector<bloom::PixelSurface> full = run(false);
  ASSERT_EQ(fast.size(), full.size());
  for (std::size_t i = 0; i < fast.size(); ++i) EXPECT_TRUE(fast[i] == full[i]) << "after cut " << i;
}

}  // namespace
}  // namespace terraintest

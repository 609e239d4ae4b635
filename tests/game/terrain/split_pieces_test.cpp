// Splitting by angled and curved cuts: each piece shows exactly its own
// island, the pieces settle (no piece keeps a rim of its sibling that
// would split off again), random cuts never make more pieces than the
// picture has islands, and pieces keep the ground's surface settings.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/terrain/destruction2d_layer.h"
#include "game/terrain/geometry/polygon2d_colliders.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;

constexpr double kPi = 3.14159265358979323846;

// A straight band through (cx, cy), turned `degrees` from the vertical.
game::Polygon2D AngledBand(double cx, double cy, double degrees, double halfWidth, double halfLength = 3) {
  // At 0 degrees the band runs straight up, with (ux, uy) = (0, 1) and (nx, ny) = (1, 0); a
  // positive angle leans its top to the right. The default halfLength makes it 6 units long. The 2
  // x 1 block's diagonal is about 2.24, so a band centred anywhere in the block passes right
  // through.
  const double a = degrees * kPi / 180;
  const double ux = std::sin(a), uy = std::cos(a);  // along the band
  const double nx = uy, ny = -ux;                   // across it
  game::Polygon2D p;
  // The corners go round the rectangle in order. Swapping the last two would make the outline
  // cross itself.
  for (const auto& [s, t] : std::vector<std::pair<double, double>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
    p.AddPoint(game::MakePoint(cx + s * halfLength * ux + t * halfWidth * nx,
                               cy + s * halfLength * uy + t * halfWidth * ny));
  return p;
}

// A curved band: the ring between radius - halfWidth and radius + halfWidth
// about (cx, cy), from angle `from` to `to` (degrees).
game::Polygon2D ArcBand(double cx, double cy, double radius, double halfWidth, double from, double to) {
  // 48 steps give 49 points an edge, 98 in all; an arc of 80 degrees turns about 1.7 degrees a
  // step.
  constexpr int kSteps = 48;
  game::Polygon2D p;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = (from + (to - from) * i / kSteps) * kPi / 180;
    p.AddPoint(
        game::MakePoint(cx + (radius + halfWidth) * std::cos(a), cy + (radius + halfWidth) * std::sin(a)));
  }
  // The inner edge is walked backwards, so the outline closes as a ring section instead of
  // crossing itself. This needs halfWidth to be smaller than radius.
  for (int i = kSteps; i >= 0; --i) {
    const double a = (from + (to - from) * i / kSteps) * kPi / 180;
    p.AddPoint(
        game::MakePoint(cx + (radius - halfWidth) * std::cos(a), cy + (radius - halfWidth) * std::sin(a)));
  }
  return p;
}

// Opaque pixels (alpha >= 128) of a picture, one flag a pixel.
std::vector<bool> OpaqueFlags(const bloom::Texture& t) {
  std::vector<bool> flags(static_cast<std::size_t>(t.width() * t.height()));
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      flags[static_cast<std::size_t>(y * t.width() + x)] = t.GetPixel(x, y).a >= 128;
  return flags;
}

// Sizes of the side-joined regions of the flagged pixels.
std::vector<int> RegionSizes(const std::vector<bool>& flags, int width, int height) {
  std::vector<bool> seen(flags.size());
  std::vector<int> sizes;
  std::vector<int> stack;
  // A flood fill from each flagged pixel not yet seen, with an explicit stack instead of recursion
  // because a region can hold thousands of pixels.
  for (int start = 0; start < width * height; ++start) {
    if (!flags[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
    int size = 0;
    stack.push_back(start);
    // Pixels are marked when pushed, not when popped; otherwise one reached from two neighbours
    // would be stacked and counted twice.
    seen[static_cast<std::size_t>(start)] = true;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      ++size;
      const int x = at % width, y = at / width;
      // Only side neighbours join, so two pixels touching at a corner are two regions.
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        // This has to come before the index is computed: at width 200, x = 200 in row 0 would give
        // index 200, the first pixel of row 1, and join opposite edges.
        if (n[0] < 0 || n[0] >= width || n[1] < 0 || n[1] >= height) continue;
        const int i = n[1] * width + n[0];
        if (flags[static_cast<std::size_t>(i)] && !seen[static_cast<std::size_t>(i)]) {
          seen[static_cast<std::size_t>(i)] = true;
          stack.push_back(i);
        }
      }
    }
    sizes.push_back(size);
  }
  return sizes;
}

// Islands the collider tracer keeps: a lone pixel is dropped.
int TracedIslands(const std::vector<bool>& flags, int width, int height) {
  int count = 0;
  // Sizes 9000, 1 and 8000 count as two islands.
  for (int size : RegionSizes(flags, width, height)) count += size > 1;
  return count;
}

class SplitPiecesTest : public TerrainTest {
 protected:
  static constexpr int kWidth = 200, kHeight = 100;  // 2 x 1 units

  Destruction2D* Block(const std::string& name) {
    Destruction2D* d = Destructible(name, MakePicture(kWidth, kHeight, [](int, int) { return true; }));
    d->enableSplit = true;
    return d;
  }

  // What every live destructible shows, checked to share no opaque pixel
  // (they all stand where the block stood); the union of their pictures.
  std::vector<bool> DisjointUnion() {
    std::vector<bool> all(static_cast<std::size_t>(kWidth * kHeight));
    for (const Destruction2D* d : Destruction2D::GetList()) {
      // A piece without a picture is reported and skipped, so the others are still checked.
      // ADD_FAILURE is used because the ASSERT macros can't be used in a function that returns a
      // value.
      if (!d->outputTexture) {
        ADD_FAILURE() << d->gameObject().name() << " is not set up yet";
        continue;
      }
      const std::vector<bool> own = OpaqueFlags(*d->outputTexture);
      int shared = 0;
      // Pixels are matched by index, so each piece's picture must keep the block's full 200 x 100
      // layout.
      for (std::size_t i = 0; i < all.size(); ++i) {
        // Counted before the merge below; after it, each of the piece's own pixels would look
        // shared.
        shared += all[i] && own[i];
        all[i] = all[i] || own[i];
      }
      EXPECT_EQ(shared, 0) << d->gameObject().name() << " shows pixels of another piece";
    }
    return all;
  }
};

struct CutCase {
  const char* name;
  game::Polygon2D cut;
};

TEST_F(SplitPiecesTest, AngledAndCurvedCutsSplitABlockIntoTwoPiecesThatEachShowTheirOwnIsland) {
  // The bands must enter and leave the block for two pieces to result. The arc named "arc" crosses
  // the middle at x = 0 and reaches the top and bottom edges at about 19.5 degrees, well inside
  // its 40. The "wide arc" cuts off the top right corner.
  const std::vector<CutCase> cases = {
      {"17 degrees", AngledBand(0, 0, 17, 0.05)},           {"-38 degrees", AngledBand(0.1, 0, -38, 0.04)},
      {"62 degrees", AngledBand(0, 0.05, 62, 0.06)},        {"arc", ArcBand(-1.5, 0, 1.5, 0.05, -40, 40)},
      {"wide arc", ArcBand(0.3, 1.4, 1.2, 0.03, 200, 340)},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Destruction2D* block = Block("Block");
    Frames(1);
    block->DestroyByPolygon(c.cut);
    Frames(1);
    ASSERT_EQ(Destruction2D::GetList().size(), 2u) << "two pieces";
    // Further passes give a piece with leftover pixels of its sibling the time to split again; the
    // list is then read afresh.
    Frames(5);
    const std::vector<Destruction2D*> pieces = Destruction2D::GetList();
    EXPECT_EQ(pieces.size(), 2u) << "the pieces stay two";
    for (const Destruction2D* piece : pieces) {
      SCOPED_TRACE(piece->gameObject().name());
      // RegionSizes is used here rather than TracedIslands, so even a lone stray pixel fails the
      // check.
      const std::vector<int> islands = RegionSizes(OpaqueFlags(*piece->outputTexture), kWidth, kHeight);
      EXPECT_EQ(islands.size(), 1u) << "exactly one island, no stray pixels";
      const bloom::PolygonCollider2D* collider = CurrentCollider(piece->gameObject());
      ASSERT_NE(collider, nullptr);
      EXPECT_EQ(collider->pathCount(), 1);
    }
    const std::vector<bool> all = DisjointUnion();
    EXPECT_EQ(TracedIslands(all, kWidth, kHeight), 2);
    // The next case expects exactly two destructibles, so these must be gone at once. The loop
    // runs over its own copy of the list, which the destruction doesn't disturb.
    for (Destruction2D* piece : pieces) bloom::DestroyImmediate(&piece->gameObject());
  }
}

TEST_F(SplitPiecesTest, RandomCutsNeverMakeMorePiecesThanThePictureHasIslands) {
  Block("Block");
  Frames(1);
  // The fixed seed repeats the cuts from run to run, but the standard leaves open both the
  // distributions' exact results and the order in which arguments are drawn, so another toolchain
  // may make other cuts.
  std::mt19937 random(1713);
  std::uniform_real_distribution<double> x(-0.9, 0.9), y(-0.4, 0.4), angle(-90, 90), width(0.01, 0.06);
  std::uniform_real_distribution<double> radius(0.3, 1.5), start(0, 360), sweep(40, 140);
  // Each round is one cut and three engine frames, and works on the pieces left by the rounds
  // before.
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const game::Polygon2D cut =
        frame % 2 == 0 ? AngledBand(x(random), y(random), angle(random), width(random)) : [&] {
          // Drawn first because both ends need it. An end past 360 is fine, since sine and cosine
          // repeat.
          const double from = start(random);
          return ArcBand(x(random), y(random), radius(random), width(random), from, from + sweep(random));
        }();
    Destruction2D::DestroyByPolygonAll(cut, game::Destruction2DLayer::Create());
    // A cut, then two frames for the new pieces' first passes.
    Frames(3);
    const std::vector<bool> all = DisjointUnion();
    const int islands = TracedIslands(all, kWidth, kHeight);
    const std::size_t pieces = Destruction2D::GetList().size();
    // A fatal check, since later cuts build on this state. It is only an upper bound: a block that
    // stayed whole would pass it, which is why the piece count is checked after the loop.
    ASSERT_LE(pieces, static_cast<std::size_t>(islands));
    for (const Destruction2D* d : Destruction2D::GetList())
      EXPECT_EQ(
          game::Polygon2DList::CreateFromPolygonColliderToLocalSpace(CurrentCollider(d->gameObject())).size(),
          1u)
          << d->gameObject().name() << " would split again";
  }
  EXPECT_GT(Destruction2D::GetList().size(), 4u) << "the cuts made several pieces";
}

TEST_F(SplitPiecesTest, PiecesKeepTheGroundsSurfaceSettings) {
  Destruction2D* block = Block("Ground");
  auto* collider = block->gameObject().GetComponent<bloom::PolygonCollider2D>();
  // Set before the first frame, with three different numbers so that mixed-up settings would show.
  collider->SetIsTrigger(true);
  collider->SetDensity(3.5f);
  collider->SetFriction(0.2f);
  collider->SetBounciness(0.7f);
  Frames(1);
  block->DestroyByPolygon(AngledBand(0, 0, 17, 0.05));
  for (int frame = 0; frame < 2; ++frame) {
    Frames(1);
    SCOPED_TRACE(frame == 0 ? "as the pieces are made" : "after their first passes");
    ASSERT_EQ(Destruction2D::GetList().size(), 2u);
    for (const Destruction2D* piece : Destruction2D::GetList()) {
      // The collider is looked up anew in each round, as a pass may have changed which one is
      // current.
      const bloom::PolygonCollider2D* own = CurrentCollider(piece->gameObject());
      ASSERT_NE(own, nullptr);
      EXPECT_TRUE(own->isTrigger());
      // Exact float comparison works because the values should arrive as plain copies, with no
      // arithmetic on the way.
      EXPECT_EQ(own->density(), 3.5f);
      EXPECT_EQ(own->friction(), 0.2f);
      EXPECT_EQ(own->bounciness(), 0.7f);
    }
  }
}

}  // namespace
}  // namespace terraintest

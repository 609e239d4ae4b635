// How a pass brings world-space erase polygons into the picture: scaled and
// rotated objects, the meshes it keeps, and what reaches the pixels.

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/pass_history.h"
#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;
using game::Destruction2DBuffer;

bloom::Rect VertexBounds(const bloom::Mesh& mesh) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const bloom::Vec3& v : mesh.vertices) {
    minX = std::min(minX, v.x);
    minY = std::min(minY, v.y);
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// The picture is 100 x 100 pixels, one local unit across.
bool Opaque(const Destruction2D& d, int x, int y) { return d.outputTexture->GetPixel(x, y).a >= 128; }

class PassDrawingTest : public TerrainTest {};

TEST_F(PassDrawingTest, AScaledObjectGetsItsEraseInItsOwnUnits) {
  Destruction2D* d = Destructible("Wide", SolidPicture(100));
  d->transform().SetLocalScale({2, 1, 1});
  Frames(1);
  d->DestroyByPolygon(Box(-0.5, -0.5, 0.5, 0.5));
  Frames(1);
  ASSERT_EQ(d->eraseMeshes.size(), 1u);
  const bloom::Rect bounds = VertexBounds(*d->eraseMeshes[0]);
  // Moved inwards by the triangulation's 0.001 (in the scaled frame).
  EXPECT_NEAR(bounds.x, -0.25f, 2e-3f);
  EXPECT_NEAR(bounds.xMax(), 0.25f, 2e-3f);
  EXPECT_NEAR(bounds.y, -0.5f, 2e-3f);
  EXPECT_NEAR(bounds.yMax(), 0.5f, 2e-3f);
  // Columns 25..74 are erased over the whole height; the rest stays.
  EXPECT_FALSE(Opaque(*d, 30, 50));
  EXPECT_FALSE(Opaque(*d, 70, 5));
  EXPECT_TRUE(Opaque(*d, 20, 50));
  EXPECT_TRUE(Opaque(*d, 80, 95));
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 50 * 100);
}

TEST_F(PassDrawingTest, AnObjectRotatedByNinetyDegreesGetsItsEraseTurnedBack) {
  Destruction2D* d = Destructible("Turned", SolidPicture(100));
  d->transform().SetRotation(bloom::Quat::FromEulerZDegrees(90));
  Frames(1);
  // A band on the object's right in world space: its local -y side.
  d->DestroyByPolygon(Box(0.2, -0.1, 0.6, 0.1));
  Frames(1);
  ASSERT_EQ(d->eraseMeshes.size(), 1u);
  const bloom::Rect bounds = VertexBounds(*d->eraseMeshes[0]);
  EXPECT_NEAR(bounds.x, -0.1f, 2e-3f);
  EXPECT_NEAR(bounds.xMax(), 0.1f, 2e-3f);
  EXPECT_NEAR(bounds.y, -0.6f, 2e-3f);
  EXPECT_NEAR(bounds.yMax(), -0.2f, 2e-3f);
  EXPECT_FALSE(Opaque(*d, 50, 10));
  EXPECT_TRUE(Opaque(*d, 50, 90));
  EXPECT_TRUE(Opaque(*d, 90, 50));
  EXPECT_TRUE(Opaque(*d, 10, 50));
}

TEST_F(PassDrawingTest, AMovedObjectErasesWhereTheCutLies) {
  Destruction2D* d = Destructible("Moved", SolidPicture(100), {7, -3});
  Frames(1);
  d->DestroyByPolygon(Box(6, -4, 7, -3));  // the lower left quarter
  Frames(1);
  EXPECT_FALSE(Opaque(*d, 10, 10));
  EXPECT_FALSE(Opaque(*d, 45, 45));
  EXPECT_TRUE(Opaque(*d, 55, 55));
  EXPECT_EQ(OpaquePixels(*d->outputTexture), 100 * 100 - 50 * 50);
}

TEST_F(PassDrawingTest, TheRequestPolygonIsReadAtThePassNotWhenItWasMade) {
  Destruction2D* d = Destructible("Ground", SolidPicture(100));
  Frames(1);
  game::Polygon2D cut = Box(-0.6, -0.6, -0.3, 0.6);
  d->DestroyByPolygon(cut);
  for (const game::Vector2DRef& p : cut.points()) p->Inc(0.9, 0);  // now over the right 20 columns
  Frames(1);
  EXPECT_EQ(OpaquePixels(*d->outputTexture, 0, 0, 20, 100), 20 * 100);
  EXPECT_EQ(OpaquePixels(*d->outputTexture, 80, 0, 100, 100), 0);
}

// A thin quadrilateral from a to b, turned off the axes.
game::Polygon2D Slant(bloom::Vec2 a, bloom::Vec2 b, float halfWidth) {
  const bloom::Vec2 along = (b - a) * (1.0f / std::sqrt((b - a).LengthSquared()));
  const bloom::Vec2 across(-along.y * halfWidth, along.x * halfWidth);
  return Points({a - across, b - across, b + across, a + across});
}

TEST_F(PassDrawingTest, TheSameCutsGiveTheSamePixelsWhereverTheServingBufferStands) {
  // Moved, turned and scaled, with a hole and shaded edges: every step of
  // the pass has a part in the pixels.
  const auto picture = MakePicture(160, 120, [](int x, int y) { return std::hypot(x - 100, y - 50) > 17; });
  const std::vector<bloom::Vec3> places = {
      {0, 0, -1000}, {200, 0, -1000}, {9800, 0, -1000}, {12345.678f, -321.5f, -1000}, {1e6f, 0, -1000}};
  auto stamp = MakePicture(4, 4, [](int, int) { return true; });
  std::optional<bloom::PixelSurface> reference;
  for (const bloom::Vec3& place : places) {
    SCOPED_TRACE("buffer at x = " + std::to_string(place.x));
    Destruction2D* d = Destructible("Ground", picture, {0.37f, -0.21f});
    d->transform().SetRotation(bloom::Quat::FromEulerZDegrees(23));
    d->transform().SetLocalScale({1.25f, 1.25f, 1});
    d->edgeShade = {0.04f, {0.2f, 0.1f, 0.05f, 0.75f}};
    Frames(1);
    // Two cuts (each drawn over the previous output), then a stamp
    // that makes the pass redraw everything.
    for (int pass = 0; pass < 3; ++pass) {
      for (Destruction2DBuffer* buffer : Destruction2DBuffer::GetList())
        buffer->gameObject().transform().SetPosition(place);
      if (pass == 0) d->DestroyByPolygon(Slant({-0.9f, -0.7f}, {0.8f, 0.55f}, 0.043f));
      if (pass == 1) d->DestroyByPolygon(Slant({0.1f, 0.9f}, {0.45f, -0.8f}, 0.061f));
      if (pass == 2) d->AddModifier(stamp, {0.2f, 0.1f}, {0.1f, 0.1f}, 30);
      Frames(1);
    }
    EXPECT_EQ(d->passHistory().partialPasses(), 2u) << "both cuts drawn over the previous output";
    const bloom::PixelSurface& pixels = d->outputTexture->surface();
    EXPECT_LT(OpaquePixels(*d->outputTexture), OpaquePixels(*picture) - 1000) << "the cuts erased";
    if (!reference)
      reference = pixels;
    else
      EXPECT_TRUE(pixels == *reference) << "other pixels than with the buffer at the origin";
    bloom::DestroyImmediate(&d->gameObject());
  }
}

}  // namespace
}  // namespace terraintest

// How a pass brings world-space erase polygons into the picture: scaled and
// rotated objects, the meshes it keeps, and what reaches the pixels.

#include <algorithm>
#include <cmath>

#include "tests/game/terrain/terrain_test_support.h"

namespace terraintest {
namespace {

using game::Destruction2D;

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

}  // namespace
}  // namespace terraintest

// Immediate drawing: where the quads and meshes land in the target, in a
// view of 10 pixels per world unit centred on the origin.

#include "game/terrain/geometry/max2d.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/render_context.h"

namespace game {
namespace {

constexpr int kSide = 80;  // world -4 .. 4 on both axes

// The limits start inverted, so the first covered pixel sets all four; a blank target keeps count
// 0 and maxima of -1.
struct Covered {
  int count = 0;
  int minX = kSide, minY = kSide, maxX = -1, maxY = -1;
};

Covered CoveredPixels(const bloom::PixelSurface& target) {
  Covered c;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (target.at(x, y).a > 0) {
        ++c.count;
        c.minX = std::min(c.minX, x);
        c.minY = std::min(c.minY, y);
        c.maxX = std::max(c.maxX, x);
        c.maxY = std::max(c.maxY, y);
      }
  return c;
}

class Max2DTest : public ::testing::Test {
 protected:
  Max2DTest() : context_(target_, View()), current_(context_) {}

  static bloom::ViewBox View() {
    bloom::ViewBox view;
    // Eight world units across 80 pixels give the scale of 10 that ExpectCovers relies on.
    view.halfWidth = view.halfHeight = 4;
    view.nearPlane = -1;
    view.farPlane = 1;
    return view;
  }
  // The world rectangle from (x0, y0) to (x1, y1) in covered pixels.
  void ExpectCovers(float x0, float y0, float x1, float y1) {
    const Covered c = CoveredPixels(target_);
    // The far ends are exclusive: a world rectangle from (-1, -2) to (1, 2) covers columns 30 to
    // 49 and rows 20 to 59.
    EXPECT_EQ(c.minX, static_cast<int>((x0 + 4) * 10));
    EXPECT_EQ(c.minY, static_cast<int>((y0 + 4) * 10));
    EXPECT_EQ(c.maxX, static_cast<int>((x1 + 4) * 10) - 1);
    EXPECT_EQ(c.maxY, static_cast<int>((y1 + 4) * 10) - 1);
    // The limits alone would also match a shape with gaps; a count equal to the area demands a
    // solid rectangle.
    EXPECT_EQ(c.count, static_cast<int>((x1 - x0) * 10) * static_cast<int>((y1 - y0) * 10));
  }

  bloom::Engine engine_;
  bloom::GameObject* object_ = engine_.activeScene().CreateObject("Drawn");
  bloom::Material material_{"Sprites/Default"};
  // The order of the last three members matters: context_ is built from target_, and current_ from
  // context_.
  bloom::PixelSurface target_{kSide, kSide};
  bloom::RenderContext context_;
  bloom::ScopedRenderContext current_;
};

TEST_F(Max2DTest, AnImageIsAQuadOfHalfExtentsAboutItsPosition) {
  Max2D::DrawImage(object_->transform(), material_, Vector2D(0, 0), Vector2D(1, 2));
  ExpectCovers(-1, -2, 1, 2);
}

TEST_F(Max2DTest, AnImageFollowsItsTransform) {
  object_->transform().SetPosition({1, -1, 0});
  object_->transform().SetLocalScale({2, 1, 1});
  // On x the quad spans 0 to 1, doubles to 0 to 2 and moves to 1 to 3; on y, -1 to 1 moves down to
  // -2 to 0.
  Max2D::DrawImage(object_->transform(), material_, Vector2D(0.5, 0), Vector2D(0.5, 1));
  ExpectCovers(1, -2, 3, 0);
}

TEST_F(Max2DTest, TheRotatedFormTurnsAboutItsPositionThenStretches) {
  struct Case {
    float rotation;
    Vector2D scale;
    bloom::Rect covers;  // x0, y0, x1, y1
  };
  // In the last case 90 degrees turns half extents 1 by 2 into 2 by 1, and the stretch makes them
  // 4 by 1. Stretching first would give 2 by 2.
  const std::vector<Case> cases = {
      {0, {1, 1}, {-1, -2, 1, 2}},
      {90, {1, 1}, {-2, -1, 2, 1}},
      {180, {1, 1}, {-1, -2, 1, 2}},
      {90, {2, 1}, {-4, -1, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    // Pixels left from the case before would widen the measured limits.
    target_.Clear({});
    Max2D::DrawImage(object_->transform(), material_, bloom::Vec2(0, 0), bloom::Vec2(1, 2), c.rotation, 0,
                     &c.scale);
    ExpectCovers(c.covers.x, c.covers.y, c.covers.width, c.covers.height);
  }
  target_.Clear({});
  const Vector2D stretch(2, 2);
  // The quad spans 0 to 1 on both axes. Doubling about the origin gives 0 to 2; doubling about its
  // own centre would give -0.5 to 1.5.
  Max2D::DrawImage(object_->transform(), material_, bloom::Vec2(0.5f, 0.5f), bloom::Vec2(0.5f, 0.5f), 0, 0,
                   &stretch);
  SCOPED_TRACE("the position is stretched too");
  ExpectCovers(0, 0, 2, 2);
}

TEST_F(Max2DTest, AMeshIsScaledMappedToWorldAndOffset) {
  bloom::Mesh square;
  square.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  square.triangles = {0, 1, 2, 0, 2, 3};
  const Vector2D scale(2, 2);
  // The square doubles to -1 to 1 and then shifts by 0.5 on x. Scaling the offset as well would
  // give 0 to 2.
  Max2D::DrawMesh(material_, &square, object_->transform(), Vector2D(0.5, 0), 0, &scale);
  ExpectCovers(-0.5f, -1, 1.5f, 1);

  target_.Clear({});
  object_->transform().SetPosition({-2, 2, 0});
  Max2D::DrawMesh(material_, &square, object_->transform(), Vector2D(0, 0));
  ExpectCovers(-2.5f, 1.5f, -1.5f, 2.5f);

  target_.Clear({});
  // A null mesh is accepted and draws nothing.
  Max2D::DrawMesh(material_, nullptr, object_->transform(), Vector2D(0, 0));
  EXPECT_EQ(CoveredPixels(target_).count, 0);
}

TEST_F(Max2DTest, DrawingLeavesTheDrawingMatrixAsItFoundIt) {
  object_->transform().SetPosition({1, 2, 0});
  // A point off the origin is used because a leftover turn or scale would not move the origin
  // itself.
  const bloom::Vec3 before = context_.matrix().MultiplyPoint({1, 1, 0});
  Max2D::DrawImage(object_->transform(), material_, Vector2D(0, 0), Vector2D(1, 1));
  Max2D::DrawImage(object_->transform(), material_, bloom::Vec2(0, 0), bloom::Vec2(1, 1), 45);
  EXPECT_EQ(context_.matrix().MultiplyPoint({1, 1, 0}), before);
}

}  // namespace
}  // namespace game

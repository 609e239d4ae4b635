// Materials drawn through the immediate-drawing context: what each shader does
// to the pixels it covers, and what it leaves alone.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/render_context.h"
#include "render_test_support.h"

namespace bloom {
namespace {

using rendertest::SolidTexture;

constexpr Rgba8 kGreen{0, 200, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

// World units equal target pixels: (0, 0) is the lower-left corner, depth 0..1 seen.
ViewBox PixelView(const PixelSurface& s) {
  ViewBox v;
  // The box reaches half the target's size to each side of its centre, so shifting the world by
  // the same half puts world (0, 0) on the lower-left corner. On a 16 x 16 target (0, 0) moves to
  // (-8, -8), and one unit stays one pixel.
  v.worldToView = Mat4::TRS({-s.width() * 0.5f, -s.height() * 0.5f, 0}, Quat::Identity(), {1, 1, 1});
  v.halfWidth = s.width() * 0.5f;
  v.halfHeight = s.height() * 0.5f;
  v.nearPlane = 0;
  v.farPlane = 1;
  return v;
}

// Corners run clockwise from the lower left, and texture coordinates 0 to 1 lay the whole texture
// over the quad once. The default depth 0.5 lies in the middle of PixelView's range, so depth
// plays no part unless a test passes its own.
void FillQuad(RenderContext& c, float x0, float y0, float x1, float y1, float z = 0.5f) {
  c.DrawQuad({DrawVertex{{x0, y0, z}, {0, 0}}, DrawVertex{{x0, y1, z}, {0, 1}},
              DrawVertex{{x1, y1, z}, {1, 1}}, DrawVertex{{x1, y0, z}, {1, 0}}});
}

TEST(Material, EraseLeavesAlphaZeroUnderTheTriangleAndKeepsThePixelsOutside) {
  PixelSurface target(16, 16, kGreen);
  RenderContext context(target, PixelView(target));
  Material erase("Krumel2D/RemoveShader");
  ASSERT_TRUE(context.SetPass(erase));
  // Lower-left half of the picture below the diagonal from (0, 16) to (16, 0).
  context.DrawTriangle({{0, 0, 0.5f}}, {{0, 16, 0.5f}}, {{16, 0, 0.5f}});
  EXPECT_EQ(target.at(1, 1), (Rgba8{0, 0, 0, 0}));
  // Centre (6.5, 8.5) adds up to 15, short of the diagonal's 16, while (9.5, 8.5) below adds up to
  // 18 and lies beyond it.
  EXPECT_EQ(target.at(6, 8), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(target.at(14, 14), kGreen);
  EXPECT_EQ(target.at(9, 8), kGreen);
  // Rows of 15, 14, down to 1 pixels make the 120; the 16 centres with x + y = 15 sit on the
  // diagonal and stay green.
  int erased = 0;
  for (Rgba8 p : target.pixels()) erased += p.a == 0;
  EXPECT_EQ(erased,
            120);  // centres strictly inside, x + y <= 14; those on the diagonal belong to its right side
}

TEST(Material, EraseIgnoresTextureAndColourAndDrawsOverTransparentPixelsToo) {
  PixelSurface target(8, 8, kGreen);
  // A transparent pixel that still has colour tells erasing from skipping: it must end as all
  // zeros, not keep 10, 20, 30.
  target.set(2, 2, {10, 20, 30, 0});
  RenderContext context(target, PixelView(target));
  Material erase("Krumel2D/RemoveShader");
  erase.mainTexture = SolidTexture(2, 2, kBlue);
  erase.color = {1, 0, 0, 1};
  context.SetPass(erase);
  FillQuad(context, 0, 0, 4, 4);
  EXPECT_EQ(target.at(2, 2), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(target.at(3, 0), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(target.at(4, 4), kGreen);
}

TEST(Material, ModifierStampsColourOnlyWhereThePictureIsOpaqueAndKeepsItsAlpha) {
  PixelSurface target(8, 1, kGreen);
  target.set(0, 0, {0, 0, 0, 0});
  target.set(1, 0, {0, 200, 0, 128});
  RenderContext context(target, PixelView(target));
  Material stamp("Krumel2D/ModifierShader");
  stamp.mainTexture = SolidTexture(4, 4, kBlue);
  context.SetPass(stamp);
  FillQuad(context, 0, 0, 4, 1);
  // Only alpha is compared here, because the colour under a zero alpha does not show. The next
  // pixel pins both: the blue replaces the green completely while alpha stays 128.
  EXPECT_EQ(target.at(0, 0).a, 0);
  EXPECT_EQ(target.at(1, 0), (Rgba8{0, 0, 255, 128}));
  EXPECT_EQ(target.at(2, 0), kBlue);
  EXPECT_EQ(target.at(5, 0), kGreen);
}

TEST(Material, DefaultSpriteShaderTintsByVertexAndMaterialColourAndBlends) {
  PixelSurface target(4, 1, {0, 0, 0, 255});
  RenderContext context(target, PixelView(target));
  Material sprite("Sprites/Default");
  sprite.mainTexture = SolidTexture(1, 1, {255, 255, 255, 255});
  sprite.color = {1, 0, 0, 1};
  context.SetPass(sprite);
  FillQuad(context, 0, 0, 2, 1);
  EXPECT_EQ(target.at(0, 0), (Rgba8{255, 0, 0, 255}));
  sprite.color = {0, 1, 0, 0.5f};
  context.SetPass(sprite);
  FillQuad(context, 2, 0, 4, 1);
  // Half alpha becomes 128 of 255, so green over opaque black gives 128, and the target's alpha
  // stays at 255.
  EXPECT_EQ(target.at(3, 0), (Rgba8{0, 128, 0, 255}));
}

TEST(Material, UnknownShaderLogsAnErrorAndItsMaterialDrawsNothing) {
  // The capture has to exist before the material, since the error is logged while the material is
  // being constructed.
  LogCapture log;
  Material bad("Custom/DoesNotExist");
  EXPECT_EQ(log.Count(LogLevel::Error, "Custom/DoesNotExist"), 1);
  EXPECT_FALSE(bad.drawsAnything());

  PixelSurface target(4, 4, kGreen);
  RenderContext context(target, PixelView(target));
  context.SetPass(Material("Krumel2D/RemoveShader"));
  EXPECT_FALSE(context.SetPass(bad));
  FillQuad(context, 0, 0, 4, 4);  // nothing may draw, not even the erase pass before it
  EXPECT_EQ(target, PixelSurface(4, 4, kGreen));
}

TEST(ImmediateDrawing, MatrixStackMovesShapesAndPopRestoresIt) {
  PixelSurface target(8, 8);
  RenderContext context(target, PixelView(target));
  Material sprite("Sprites/Default");
  context.SetPass(sprite);
  context.PushMatrix();
  context.MultMatrix(Mat4::TRS({4, 4, 0}, Quat::Identity(), {2, 2, 1}));
  FillQuad(context, 0, 0, 1, 1);  // lands on (4..6, 4..6)
  context.PopMatrix();
  FillQuad(context, 0, 0, 1, 1);
  // Pixel (5, 5) is the last one of the moved square and (6, 6) the first beyond it. After the pop
  // (0, 0) is covered again, and (1, 1) would be covered too if the scale of 2 had outlived the
  // pop.
  EXPECT_EQ(target.at(5, 5).a, 255);
  EXPECT_EQ(target.at(0, 0).a, 255);
  EXPECT_EQ(target.at(3, 3).a, 0);
  EXPECT_EQ(target.at(6, 6).a, 0);
  EXPECT_EQ(target.at(1, 1).a, 0);
}

TEST(ImmediateDrawing, ShapesWhollyOutsideTheDepthRangeAreLeftOut) {
  struct Case {
    float z;
    bool drawn;
  };
  // Both ends of the range count as inside: depth 0 and depth 1 draw, -0.01 and 1.5 do not. Each
  // depth goes through DrawQuad and DrawTriangles on separate targets, so neither path can hide a
  // mistake of the other.
  for (Case c :
       {Case{-0.01f, false}, Case{0.0f, true}, Case{0.5f, true}, Case{1.0f, true}, Case{1.5f, false}}) {
    PixelSurface target(4, 4);
    RenderContext context(target, PixelView(target));
    context.SetPass(Material("Sprites/Default"));
    FillQuad(context, 0, 0, 4, 4, c.z);
    const Vec3 positions[] = {{0, 0, c.z}, {0, 4, c.z}, {4, 0, c.z}};
    const int indices[] = {0, 1, 2};
    PixelSurface meshTarget(4, 4);
    RenderContext meshContext(meshTarget, PixelView(meshTarget));
    meshContext.SetPass(Material("Sprites/Default"));
    meshContext.DrawTriangles(positions, indices);
    EXPECT_EQ(target.at(1, 1).a == 255, c.drawn) << "quad at depth " << c.z;
    EXPECT_EQ(meshTarget.at(0, 0).a == 255, c.drawn) << "mesh at depth " << c.z;
  }
}

}  // namespace
}  // namespace bloom

/*
 * Draws small pictures with the software rasterizer and compares them pixel by pixel with a second
 * account of the right answer: geometry in doubles, blending in real numbers, or a plain
 * rasterizer that works one pixel at a time. Shortcuts for quads are checked by drawing the same
 * quad again as two triangles on an equal target. Those comparisons cut the quad from corner 0 to
 * corner 2, and another cut could give other bytes. Random input comes from fixed seeds, so a
 * failing draw repeats. The last tests feed bad input and count the messages.
 */
#include "engine/render/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/raster_blend.h"
#include "engine/render/raster_coverage.h"
#include "engine/render/raster_plane.h"
#include "engine/render/raster_sample.h"
#include "engine/render/texture.h"

namespace bloom {
namespace {

constexpr Rgba8 kGround{10, 200, 30, 255};
constexpr Rgba8 kTransparent{0, 0, 0, 0};

// The colour keeps its default, which the copy tests further down count as untinted.
RasterVertex At(float x, float y, float u = 0, float v = 0) { return {.position = {x, y}, .uv = {u, v}}; }

// Where a pixel centre lies relative to a convex polygon (either winding),
// computed in doubles; centres within a hair of an edge count as on it.
enum class Side { Inside, Outside, OnEdge };

// Works only for convex outlines: a centre is inside when it lies on the inner side of every edge.
// Outside is returned at the first edge that rules the centre out, but OnEdge only after all edges
// have been tried, because a centre near the line of one edge may still lie beyond another.
Side Classify(const std::vector<Vec2>& polygon, double px, double py) {
  double area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    // The sum is twice the signed area, positive for counter-clockwise corners. Its sign turns the
    // distances below so that inside is positive for both windings.
    area += double{a.x} * b.y - double{b.x} * a.y;
  }
  const double orientation = area > 0 ? 1 : -1;
  bool onEdge = false;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const double ex = double{b.x} - a.x, ey = double{b.y} - a.y;
    // Dividing the cross product by the edge's length gives a distance in pixels, so 1e-3 means a
    // thousandth of a pixel for long and short edges alike. A repeated corner gives 0/0, which
    // fails both comparisons, so it does not count as an edge.
    const double distance = orientation * (ex * (py - a.y) - ey * (px - a.x)) / std::hypot(ex, ey);
    if (distance < -1e-3) return Side::Outside;
    if (distance < 1e-3) onEdge = true;
  }
  return onEdge ? Side::OnEdge : Side::Inside;
}

// Two half circles joined into one counter-clockwise outline: the first swings round the far end
// from -90 to +90 degrees off the axis, the second round the near end from +90 to +270. The count
// should be even and at least 4, since it is halved in whole numbers and half - 1 is a divisor.
std::vector<Vec2> Capsule(Vec2 from, Vec2 to, float radius, int points) {
  std::vector<Vec2> outline;
  const Vec2 d = to - from;
  const float angle = std::atan2(d.y, d.x);
  const int half = points / 2;
  for (int i = 0; i < half; ++i) {
    const float a = angle - kPi / 2 + kPi * i / (half - 1);
    outline.push_back(to + Vec2(std::cos(a), std::sin(a)) * radius);
  }
  for (int i = 0; i < half; ++i) {
    const float a = angle + kPi / 2 + kPi * i / (half - 1);
    outline.push_back(from + Vec2(std::cos(a), std::sin(a)) * radius);
  }
  return outline;
}

// All triangles start at point 0, which fills a convex outline without gaps or overlaps. 60 points
// give 58 triangles, so 174 indices.
std::vector<int> Fan(int points) {
  std::vector<int> indices;
  for (int i = 1; i + 1 < points; ++i) indices.insert(indices.end(), {0, i, i + 1});
  return indices;
}

std::vector<RasterVertex> ToVertices(const std::vector<Vec2>& points) {
  std::vector<RasterVertex> vertices;
  for (Vec2 p : points) vertices.push_back(At(p.x, p.y));
  return vertices;
}

PixelSurface RandomPicture(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  PixelSurface picture(width, height);
  for (Rgba8& p : picture.pixels()) {
    // One quarter of the pixels is transparent, one quarter opaque, and the rest get any alpha.
    // Transparent pixels keep random colours, so code that treats alpha 0 as all zeros is caught.
    const int kind = byte(random) % 4;  // transparent, opaque or partial alpha
    const auto alpha = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : byte(random));
    // Values in braces are evaluated from left to right, so the same seed gives the same picture
    // with every compiler.
    p = {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
         static_cast<std::uint8_t>(byte(random)), alpha};
  }
  return picture;
}

// Corners run lower left, upper left, upper right, lower right, with u along x and v along y.
// Passing the larger coordinate first flips the texture without changing the winding.
std::array<RasterVertex, 4> Rectangle(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                                      float v1) {
  return {At(x0, y0, u0, v0), At(x0, y1, u0, v1), At(x1, y1, u1, v1), At(x1, y0, u1, v0)};
}

struct EraseCase {
  std::string name;
  std::vector<Vec2> triangle;
};

TEST(RasterErase, ClearsExactlyThePixelsUnderTheTriangle) {
  const std::vector<EraseCase> cases = {
      {"counter-clockwise", {{3.2f, 4.7f}, {27.9f, 9.1f}, {12.4f, 29.3f}}},
      {"clockwise", {{3.2f, 4.7f}, {12.4f, 29.3f}, {27.9f, 9.1f}}},
      {"thin sliver", {{1.0f, 1.0f}, {30.0f, 2.5f}, {30.0f, 3.0f}}},
      {"past every border", {{-20.0f, -5.0f}, {60.0f, 10.0f}, {10.0f, 50.0f}}},
  };
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.name);
    PixelSurface surface(32, 32, kGround);
    RasterizeTriangle(surface, {.op = RasterOp::Erase}, At(c.triangle[0].x, c.triangle[0].y),
                      At(c.triangle[1].x, c.triangle[1].y), At(c.triangle[2].x, c.triangle[2].y));
    int erased = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Pixels on an edge are left unchecked in this test, since the reference in doubles cannot
        // say which side the rasterizer's edge rule gives them to.
        const Side side = Classify(c.triangle, x + 0.5, y + 0.5);
        const Rgba8 p = surface.at(x, y);
        if (side == Side::Inside) {
          EXPECT_EQ(p, kTransparent) << x << "," << y;
        }
        if (side == Side::Outside) {
          EXPECT_EQ(p, kGround) << x << "," << y;
        }
        erased += p == kTransparent;
      }
    }
    // Even the sliver clears something: at x = 29.5 it reaches from about 2.47 to 2.97, which
    // takes in the centre at 2.5.
    EXPECT_GT(erased, 0);
  }
}

TEST(RasterErase, IgnoresTextureCoordinatesAndColour) {
  // Erase shapes come with texture coordinates that are not finite numbers.
  PixelSurface surface(8, 8, kGround);
  const float nan = std::nanf("");
  // The positions are ordinary and only the texture coordinates are not numbers. Erasing must
  // neither read them nor warn about them, and the clear vertex colour must not weaken it either.
  RasterVertex a = At(0, 0, nan, nan), b = At(8, 0, nan, nan), c = At(0, 8, nan, nan);
  a.color = b.color = c.color = Color::Clear();
  LogCapture log;
  RasterizeTriangle(surface, {.op = RasterOp::Erase}, a, b, c);
  EXPECT_EQ(surface.at(1, 1), kTransparent);
  EXPECT_EQ(surface.at(7, 7), kGround);
  EXPECT_TRUE(log.lines().empty());
}

// The outline is filled in only where a test classifies pixels against it. The erase meshes leave
// it empty, because folds, overlaps and holes have no convex outline.
struct MeshCase {
  std::string name;
  std::vector<RasterVertex> vertices;
  std::vector<int> indices;
  std::vector<Vec2> outline;  // the convex outline of the whole mesh
};

TEST(RasterErase, AMeshClearsThePixelsThatFillingItsTrianglesCovers) {
  // Erasing merges a mesh's triangles before walking its rows; filling draws
  // them one by one. Both must reach the same pixels, whatever the mesh.
  const std::vector<Vec2> capsule = Capsule({4.0f, 5.0f}, {27.0f, 24.0f}, 4.5f, 60);
  // Each use of a point becomes a vertex of its own, 174 in all, so neighbouring triangles share
  // edges by position but no longer by index.
  std::vector<RasterVertex> loose;  // the capsule's fan with no vertex shared
  for (int i : Fan(60)) loose.push_back(At(capsule[i].x, capsule[i].y));
  std::vector<int> looseIndices(loose.size());
  for (std::size_t i = 0; i < loose.size(); ++i) looseIndices[i] = static_cast<int>(i);
  const std::vector<RasterVertex> crossing = {At(2, 2),   At(30, 4),    At(16, 29), At(3, 20),
                                              At(29, 18), At(15, 0.5f), At(16, 16)};
  // Four outer and four inner corners; the eight triangles built on them leave the middle open,
  // and merging must not close it.
  const std::vector<RasterVertex> ring = {At(2, 2),     At(30, 2),     At(30, 30),    At(2, 30),
                                          At(10.5f, 9), At(21, 10.5f), At(22, 22.5f), At(9.5f, 21)};
  const std::vector<MeshCase> cases = {
      {"capsule fan", ToVertices(capsule), Fan(60), {}},
      {"capsule fan without shared vertices", loose, looseIndices, {}},
      {"overlapping triangles of both windings", crossing, {0, 1, 2, 3, 5, 4, 0, 1, 2, 6, 3, 4}, {}},
      {"fold over a shared edge", crossing, {0, 1, 2, 0, 1, 6}, {}},
      {"ring around a hole",
       ring,
       {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7},
       {}},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    PixelSurface erased(32, 32, kGround);
    RasterizeTriangles(erased, {.op = RasterOp::Erase}, c.vertices, c.indices);
    PixelSurface filled(32, 32, kGround);
    std::vector<RasterVertex> black = c.vertices;
    // Opaque black differs from the ground colour and stays black however often it is drawn, so
    // overlapping triangles still show simply as covered.
    for (RasterVertex& v : black) v.color = {0, 0, 0, 1};
    RasterizeTriangles(filled, {}, black, c.indices);
    int covered = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const bool wasFilled = filled.at(x, y) != kGround;
        EXPECT_EQ(erased.at(x, y), wasFilled ? kTransparent : kGround) << x << "," << y;
        covered += wasFilled;
      }
    }
    // Comparing two untouched pictures would pass as well, so a minimum of covered pixels proves
    // that the mesh was drawn.
    EXPECT_GT(covered, 20);
  }
}

// Builds a square mesh of cells by cells squares, each split in two. Only inner vertices are
// moved, so the outline stays the plain square that the coverage test classifies against.
MeshCase Grid(std::string name, float x0, float y0, float step, int cells, float jitter) {
  MeshCase mesh{std::move(name), {}, {}, {}};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> offset(-4, 4);  // in half pixels, so centres are hit exactly
  const int n = cells + 1;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const bool border = i == 0 || j == 0 || i == cells || j == cells;
      // Offsets of -4 to 4 half pixels move a vertex by up to 2 pixels and keep it on a pixel
      // centre or a pixel border. The numbers are drawn even when the jitter is 0 and then
      // multiplied away.
      const float dx = border ? 0 : offset(random) * 0.5f * jitter,
                  dy = border ? 0 : offset(random) * 0.5f * jitter;
      mesh.vertices.push_back(At(x0 + i * step + dx, y0 + j * step + dy));
    }
  }
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      // Vertices are stored row by row, n to a row. With n = 6, i = 1 and j = 2 the corners are
      // 13, 14, 20 and 19, counter-clockwise from the lower left.
      const int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
      // The diagonal changes direction like the colours of a chessboard, so the inner vertices are
      // not all met by the same number of triangles.
      if ((i + j) % 2 == 0) {
        mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
      } else {
        mesh.indices.insert(mesh.indices.end(), {a, b, d, b, c, d});
      }
    }
  }
  const float x1 = x0 + cells * step, y1 = y0 + cells * step;
  mesh.outline = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return mesh;
}

TEST(RasterCoverage, TrianglesSharingEdgesCoverEachPixelOnce) {
  const std::vector<Vec2> quad = {{1.3f, 2.7f}, {27.9f, 3.1f}, {25.2f, 29.6f}, {2.1f, 26.4f}};
  const std::vector<Vec2> capsule = Capsule({8.0f, 9.0f}, {23.0f, 21.0f}, 6.5f, 60);
  std::vector<MeshCase> cases = {
      {"quad split along a diagonal", ToVertices(quad), {0, 1, 2, 0, 2, 3}, quad},
      {"fan over a capsule", ToVertices(capsule), Fan(60), capsule},
      // Vertices on pixel centres: edges run exactly through rows and columns of centres.
      Grid("grid through pixel centres", 2.5f, 2.5f, 5, 5, 0),
      Grid("jittered grid", 2.5f, 2.5f, 5, 5, 1),
  };
  // The state asks only for blending; the half-transparent white comes from the vertex colours set
  // in the loop.
  const RasterState halfWhite{.op = RasterOp::AlphaBlend};
  for (MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (RasterVertex& v : c.vertices) v.color = {1, 1, 1, 0.5f};
    PixelSurface surface(32, 32);
    RasterizeTriangles(surface, halfWhite, c.vertices, c.indices);
    // Once gives alpha 128; twice would give 192.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const std::uint8_t alpha = surface.at(x, y).a;
        // The outline belongs to the whole mesh, so a centre on an inner edge counts as inside and
        // must be drawn exactly once: not twice by both triangles, nor by neither. Only the outer
        // border is free to go either way.
        const Side side = Classify(c.outline, x + 0.5, y + 0.5);
        if (side == Side::Inside) {
          EXPECT_EQ(alpha, 128) << x << "," << y;
        }
        if (side == Side::Outside) {
          EXPECT_EQ(alpha, 0) << x << "," << y;
        }
        if (side == Side::OnEdge) {
          EXPECT_TRUE(alpha == 0 || alpha == 128) << x << "," << y;
        }
      }
    }
  }
}

// "over" for straight alpha in real numbers, the reference for the integer blend.
Rgba8 ReferenceOver(Rgba8 s, Rgba8 d) {
  // With s.a = 128 over an opaque target the weights are 128/255 and 127/255, so red over blue
  // comes out as (128, 0, 127, 255). Source and target must not both be transparent, since the
  // result alpha is then 0 and divides the colours.
  const double sa = s.a / 255.0, da = d.a / 255.0, oa = sa + da * (1 - sa);
  auto mix = [&](double sc, double dc) {
    return static_cast<std::uint8_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
  };
  return {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))};
}

void ExpectNear(Rgba8 actual, Rgba8 expected, int tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

std::uint8_t Product(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(std::lround(a * b / 255.0));
}

// The tint only counts for textured draws; untextured ones take the texel's value as the colour of
// the corners.
struct BlendCase {
  Rgba8 texel, tint, dst;
};

// Draws a textured (or, with a zero texel alpha flag, solid) square over a
// 4x4 picture filled with dst and returns the centre pixel.
Rgba8 DrawOver(RasterOp op, const BlendCase& c, bool textured) {
  // The one-texel texture gives the same source colour all over the square, so the pixel read back
  // depends on tint and blend alone, not on sampling.
  PixelSurface surface(4, 4, c.dst);
  const PixelSurface texture(1, 1, c.texel);
  auto corners = Rectangle(0, 0, 4, 4, 0, 0, 1, 1);
  for (RasterVertex& v : corners) v.color = ToColor(textured ? c.tint : c.texel);
  RasterizeQuad(surface, {.op = op, .texture = textured ? &texture : nullptr}, corners);
  return surface.at(2, 2);
}

TEST(RasterAlphaBlend, MatchesStraightAlphaOver) {
  const std::vector<BlendCase> cases = {
      {{255, 0, 0, 128}, {255, 255, 255, 255}, {0, 0, 255, 255}},
      {{200, 100, 0, 128}, {255, 255, 255, 255}, {0, 100, 200, 128}},
      {{40, 80, 120, 30}, {255, 255, 255, 255}, {250, 10, 90, 200}},
      {{255, 255, 255, 255}, {128, 64, 255, 200}, {20, 40, 60, 255}},
      {{90, 180, 250, 220}, {200, 100, 50, 128}, {5, 250, 5, 77}},
  };
  for (const BlendCase& c : cases) {
    for (bool textured : {false, true}) {
      SCOPED_TRACE(testing::Message() << "textured " << textured << " texel a " << int{c.texel.a});
      // The reference rounds the tinted texel to bytes before it blends, because the rasterizer
      // also works in two steps: 90 tinted by 200 is 70.6 and goes on as 71. Without a texture
      // nothing is tinted.
      const Rgba8 src = textured ? Rgba8{Product(c.texel.r, c.tint.r), Product(c.texel.g, c.tint.g),
                                         Product(c.texel.b, c.tint.b), Product(c.texel.a, c.tint.a)}
                                 : c.texel;
      // Over an opaque target the blend is one exact rounding; elsewhere the
      // target's weight is rounded too.
      const int tolerance = c.dst.a == 255 ? 0 : 1;
      ExpectNear(DrawOver(RasterOp::AlphaBlend, c, textured), ReferenceOver(src, c.dst), tolerance);
    }
  }
}

TEST(RasterAlphaBlend, TransparentTargetTakesTheSourceAndTransparentSourceKeepsTheTarget) {
  // Both sides are transparent here, and the source still replaces the target, colour included.
  // The next case uses the same source over alpha 100 and must leave the target alone, so the
  // check for an empty target has to come first.
  const BlendCase overTransparent{{90, 180, 250, 0}, {255, 255, 255, 255}, {7, 8, 9, 0}};
  EXPECT_EQ(DrawOver(RasterOp::AlphaBlend, overTransparent, true), overTransparent.texel);
  const BlendCase invisible{{90, 180, 250, 0}, {255, 255, 255, 255}, {7, 8, 9, 100}};
  EXPECT_EQ(DrawOver(RasterOp::AlphaBlend, invisible, true), invisible.dst);
}

TEST(RasterStamp, LaysColourByTheStampAlphaAndKeepsThePictureAlpha) {
  const std::vector<BlendCase> cases = {
      {{255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}},
      {{255, 0, 0, 128}, {255, 255, 255, 255}, {0, 0, 255, 255}},
      {{255, 0, 0, 128}, {255, 255, 255, 255}, {0, 200, 255, 90}},
      {{30, 60, 90, 200}, {255, 255, 255, 255}, {200, 200, 200, 0}},
      {{255, 255, 255, 255}, {100, 150, 200, 64}, {10, 20, 30, 255}},
  };
  for (const BlendCase& c : cases) {
    for (bool textured : {false, true}) {
      SCOPED_TRACE(testing::Message() << "textured " << textured << " dst a " << int{c.dst.a});
      const Rgba8 src = textured ? Rgba8{Product(c.texel.r, c.tint.r), Product(c.texel.g, c.tint.g),
                                         Product(c.texel.b, c.tint.b), Product(c.texel.a, c.tint.a)}
                                 : c.texel;
      // The stamp's alpha alone decides how far the colour moves, even on a target with alpha 0.
      // At 128 a channel going from 0 to 255 reaches 128, and one going from 255 to 0 reaches 127.
      const double t = src.a / 255.0;
      auto lerp = [t](int from, int to) {
        return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
      };
      const Rgba8 out = DrawOver(RasterOp::Stamp, c, textured);
      ExpectNear(out, {lerp(c.dst.r, src.r), lerp(c.dst.g, src.g), lerp(c.dst.b, src.b), c.dst.a}, 1);
      // Colours may be off by one from rounding, but the picture's alpha must not change at all.
      EXPECT_EQ(out.a, c.dst.a);
    }
  }
}

TEST(RasterColour, VertexColoursAreInterpolated) {
  PixelSurface surface(16, 2);
  auto corners = Rectangle(0, 0, 16, 2, 0, 0, 0, 0);
  corners[0].color = corners[1].color = {0, 0, 0, 1};
  corners[2].color = corners[3].color = {1, 1, 1, 1};
  RasterizeQuad(surface, {}, corners);
  for (int x = 0; x < 16; ++x) {
    // Colours are taken at pixel centres, so the ramp starts near 8 (0.5/16 of 255) and ends near
    // 247, and does not reach the corner values of 0 and 255.
    const double expected = (x + 0.5) / 16 * 255;
    EXPECT_NEAR(surface.at(x, 0).r, expected, 1) << x;
    EXPECT_EQ(surface.at(x, 0), surface.at(x, 1)) << x;
  }
}

struct SampleCase {
  TextureFilter filter;
  TextureWrap wrap;
  float uMax;                      // the quad's texture coordinates run from 0 to uMax
  std::array<double, 8> expected;  // grey level of each of the 8 pixels
};

TEST(RasterSampling, PointAndBilinearWithClampAndRepeat) {
  // A black and a white texel stretched over 8 pixels: each texel covers 4.
  using enum TextureFilter;
  using enum TextureWrap;
  const std::vector<SampleCase> cases = {
      {Point, Clamp, 1, {0, 0, 0, 0, 255, 255, 255, 255}},
      {Point, Repeat, 2, {0, 0, 255, 255, 0, 0, 255, 255}},
      // Bilinear: texel centres at pixels 1.5 and 5.5 of the 8; beyond them
      // clamping holds the edge texel, repeating blends towards the far one.
      {Bilinear, Clamp, 1, {0, 0, 31.9, 95.6, 159.4, 223.1, 255, 255}},
      {Bilinear, Repeat, 1, {95.6, 31.9, 31.9, 95.6, 159.4, 223.1, 223.1, 159.4}},
  };
  // Pixel 2 has its centre at 2.5/8 of the quad, which is 0.625 texels. That is 0.125 past the
  // centre of the black texel, so the expected grey is 0.125 x 255 = 31.9.
  PixelSurface texture(2, 1);
  texture.set(0, 0, {0, 0, 0, 255});
  texture.set(1, 0, {255, 255, 255, 255});
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << int(c.filter) << " wrap " << int(c.wrap));
    PixelSurface surface(8, 1);
    RasterizeQuad(surface, {.texture = &texture, .filter = c.filter, .wrap = c.wrap},
                  Rectangle(0, 0, 8, 1, 0, 0, c.uMax, 1));
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(surface.at(x, 0).r, c.expected[x], 1) << x;
  }
}

TEST(RasterSampling, TextureOriginIsTheLowerLeftCorner) {
  PixelSurface texture(1, 2);
  texture.set(0, 0, {255, 0, 0, 255});  // bottom row
  texture.set(0, 1, {0, 0, 255, 255});
  PixelSurface surface(2, 4);
  // Two texels stretched over four rows: rows 0 and 1 show the bottom texel, rows 2 and 3 the top
  // one.
  RasterizeQuad(surface, {.texture = &texture}, Rectangle(0, 0, 2, 4, 0, 0, 1, 1));
  EXPECT_EQ(surface.at(1, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(surface.at(0, 1), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(surface.at(1, 2), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(surface.at(0, 3), (Rgba8{0, 0, 255, 255}));
}

struct CopyCase {
  std::string name;
  bool clearedTarget;
  TextureFilter filter;
  std::array<float, 4> rect;  // x0, y0, x1, y1 in target pixels
  std::array<int, 2> texel;   // texel at the rectangle's lower-left corner
};

TEST(RasterPixelAlignedCopy, GivesTheSameBytesAsTheTriangles) {
  const PixelSurface texture = RandomPicture(37, 23, 1);
  const std::vector<CopyCase> cases = {
      {"whole picture over a cleared target", true, TextureFilter::Point, {0, 0, 37, 23}, {0, 0}},
      {"bilinear over a cleared target", true, TextureFilter::Bilinear, {0, 0, 37, 23}, {0, 0}},
      {"over an untouched picture", false, TextureFilter::Bilinear, {3, 2, 40, 25}, {0, 0}},
      {"part of the texture", false, TextureFilter::Point, {5, 6, 20, 16}, {11, 4}},
      {"hanging over the target's borders", false, TextureFilter::Point, {-7, -3, 30, 20}, {0, 0}},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [x0, y0, x1, y1] = c.rect;
    // The coordinates are chosen so that one pixel covers exactly one texel. For the rectangle
    // from x = 5 to 20 that starts at texel 11, u runs from 11/37 to 26/37.
    const float u0 = c.texel[0] / 37.0f, v0 = c.texel[1] / 23.0f;
    const auto corners = Rectangle(x0, y0, x1, y1, u0, v0, u0 + (x1 - x0) / 37.0f, v0 + (y1 - y0) / 23.0f);
    const RasterState state{.texture = &texture, .filter = c.filter};

    PixelSurface copied = c.clearedTarget ? PixelSurface(41, 29) : RandomPicture(41, 29, 2);
    PixelSurface drawn = copied;
    // Without this check a quad that did not qualify for the copy would go down the general path,
    // and the comparison would prove nothing about copying.
    ASSERT_TRUE(FindPixelAlignedCopy(copied, state, corners).has_value());
    RasterizeQuad(copied, state, corners);
    RasterizeTriangle(drawn, state, corners[0], corners[1], corners[2]);
    RasterizeTriangle(drawn, state, corners[0], corners[2], corners[3]);
    EXPECT_TRUE(copied == drawn);
    if (c.clearedTarget) {
      // Pixel (36, 22) is the texture's far corner. On a cleared target it must hold that texel
      // unchanged, even if the texel is transparent but coloured.
      EXPECT_EQ(copied.at(36, 22), texture.at(36, 22));
    }
  }
}

// Rows of every kind the copy tells apart: wholly opaque, wholly empty, and
// rows with long opaque and empty stretches between random texels (some of
// them transparent but coloured, which a cleared target takes over as they are).
PixelSurface StretchedPicture(int width, int height, unsigned seed) {
  PixelSurface picture = RandomPicture(width, height, seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bands are 20 texels wide and shift by one with each row. The writes below run in order and
      // the last one wins: in row 1, texels 20 to 39 are band 2, so x = 21, 28 and 35 end up
      // coloured although the row was just emptied.
      const int band = (x / 20 + y) % 4;
      if (y % 5 == 0 || band == 0) picture.set(x, y, {static_cast<std::uint8_t>(x), 90, 40, 255});
      if (y % 5 == 1 || band == 1) picture.set(x, y, kTransparent);
      if (band == 2 && x % 7 == 0) picture.set(x, y, {200, 10, 10, 0});
    }
  }
  return picture;
}

TEST(RasterPixelAlignedCopy, KnownTextureRowsGiveTheSameBytes) {
  constexpr int kWidth = 70, kHeight = 23;
  const Texture texture(StretchedPicture(kWidth, kHeight, 3));
  // This state passes on the texture's row summary and version, which lets the copy treat whole
  // stretches at once. The other state reads the same pixels without them and serves as the
  // reference.
  const RasterState known{.texture = &texture.surface(),
                          .textureRows = &texture.rowOpacity(),
                          .textureVersion = texture.version()};
  const RasterState unknown{.texture = &texture.surface()};
  PixelSurface coloured = RandomPicture(kWidth, kHeight, 4);  // transparent pixels keep colour too
  // One target row is transparent but keeps a colour. Source texels must replace it as they are,
  // and none of the 9s may get into the result.
  for (int x = 0; x < kWidth; ++x) coloured.set(x, 7, {9, 9, 9, 0});
  const std::vector<CopyCase> cases = {
      {"whole picture over a cleared target", true, TextureFilter::Point, {0, 0, 70, 23}, {0, 0}},
      {"whole picture over a picture", false, TextureFilter::Point, {0, 0, 70, 23}, {0, 0}},
      {"part of the texture", false, TextureFilter::Point, {5, 6, 40, 16}, {11, 4}},
      {"part over a cleared target", true, TextureFilter::Point, {0, 0, 50, 20}, {17, 2}},
      {"hanging over the target's borders", false, TextureFilter::Point, {-7, -3, 60, 19}, {0, 0}},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [x0, y0, x1, y1] = c.rect;
    const float u0 = c.texel[0] / float{kWidth}, v0 = c.texel[1] / float{kHeight};
    const auto corners =
        Rectangle(x0, y0, x1, y1, u0, v0, u0 + (x1 - x0) / float{kWidth}, v0 + (y1 - y0) / float{kHeight});
    const PixelSurface start = c.clearedTarget ? PixelSurface(kWidth, kHeight) : coloured;
    PixelSurface copied = start, drawn = start;
    RasterizeQuad(copied, known, corners);
    RasterizeTriangle(drawn, unknown, corners[0], corners[1], corners[2]);
    RasterizeTriangle(drawn, unknown, corners[0], corners[2], corners[3]);
    EXPECT_TRUE(copied == drawn);
  }
}

TEST(RasterPixelAlignedCopy, TextureRowsFollowTheTexturesVersion) {
  Texture texture(StretchedPicture(40, 10, 5));
  const auto corners = Rectangle(0, 0, 40, 10, 0, 0, 1, 1);
  // Summary and version are fetched again at each draw, so both belong to the pixels as they are
  // at that moment.
  const auto draw = [&] {
    PixelSurface target(40, 10);
    RasterizeQuad(target,
                  {.texture = &texture.surface(),
                   .textureRows = &texture.rowOpacity(),
                   .textureVersion = texture.version()},
                  corners);
    return target;
  };
  EXPECT_TRUE(draw() == texture.surface());
  // Opaque where it was empty and the other way round: a summary kept from
  // before would copy the wrong stretches.
  for (Rgba8& p : texture.mutableSurface().pixels()) p = p.a == 255 ? kTransparent : kGround;
  // Pixels changed in place are announced with Apply before the next draw; SetPixels below is
  // drawn without it.
  texture.Apply();
  EXPECT_TRUE(draw() == texture.surface());
  texture.SetPixels(StretchedPicture(40, 10, 6));
  EXPECT_TRUE(draw() == texture.surface());
}

TEST(RowOpacity, SplitsRowsIntoOpaqueEmptyAndMixedRuns) {
  struct Case {
    std::string name;
    std::string row;  // o opaque, . all zero, c transparent with colour, h half alpha
    std::vector<TexelRun> expected;
  };
  using K = TexelRunKind;
  const std::string o16(16, 'o'), z16(16, '.'), z20(20, '.');
  // A run holds its first texel, the texel after its last, and its kind. In these cases 16 equal
  // texels get a run of their own, while stretches of four join their neighbours in a mixed run.
  // The coloured transparent texel is mixed as well, since it is not all zero.
  const std::vector<Case> cases = {
      {"one opaque run", o16, {{0, 16, K::Opaque}}},
      {"empty then opaque", z20 + o16, {{0, 20, K::Zero}, {20, 36, K::Opaque}}},
      {"short stretches are mixed", "oooo....hh" + o16, {{0, 10, K::Mixed}, {10, 26, K::Opaque}}},
      {"coloured transparent texels are not empty",
       z16 + "c" + z16,
       {{0, 16, K::Zero}, {16, 17, K::Mixed}, {17, 33, K::Zero}}},
      {"a row of mixed runs is one run", "hhoo..c", {{0, 7, K::Mixed}}},
  };
  for (const Case& c : cases) {
    // The pattern goes into row 1 and row 0 stays empty, so a summary that confused the rows would
    // fail. The empty row must come out as a single run.
    PixelSurface picture(static_cast<int>(c.row.size()), 2);
    for (int x = 0; x < picture.width(); ++x) {
      const char t = c.row[static_cast<std::size_t>(x)];
      picture.set(x, 1,
                  t == 'o'   ? kGround
                  : t == 'h' ? Rgba8{1, 2, 3, 128}
                  : t == 'c' ? Rgba8{5, 0, 0, 0}
                             : kTransparent);
    }
    const RowOpacity rows(picture);
    ASSERT_EQ(rows.height(), 2);
    EXPECT_EQ(std::vector<TexelRun>(rows.Row(1).begin(), rows.Row(1).end()), c.expected) << c.name;
    EXPECT_EQ(rows.Row(0).size(), 1u) << c.name;
  }
}

TEST(RasterPixelAlignedCopy, FoundOnlyForUntintedOneToOneQuads) {
  const PixelSurface texture(16, 8);
  const PixelSurface target(20, 10);
  const RasterState blend{.texture = &texture};
  struct Case {
    std::string name;
    RasterState state;
    std::array<RasterVertex, 4> corners;
    std::optional<PixelAlignedCopy> expected;
  };
  auto tinted = Rectangle(0, 0, 16, 8, 0, 0, 1, 1);
  // A single corner with half alpha is enough to rule the copy out, so all four colours have to be
  // looked at.
  tinted[2].color = {1, 1, 1, 0.5f};
  // Rectangle lists its corners clockwise. The case below passes them as 0, 3, 2, 1, the other way
  // round, and must still be found.
  const auto clockwise = Rectangle(2, 1, 18, 9, 0, 0, 1, 1);
  // A copy names the target's lower-left pixel, the texel that lands there, and the size. In the
  // clipped case the quad starts at x = -4, so the copy starts at pixel 0 with texel 4 and is 12
  // wide; rows 5 to 13 are cut at the target's height of 10, which leaves 5.
  const std::vector<Case> cases = {
      {"whole texture", blend, Rectangle(0, 0, 16, 8, 0, 0, 1, 1), PixelAlignedCopy{0, 0, 0, 0, 16, 8}},
      {"moved, clockwise corners",
       blend,
       {clockwise[0], clockwise[3], clockwise[2], clockwise[1]},
       PixelAlignedCopy{2, 1, 0, 0, 16, 8}},
      {"clipped by the target", blend, Rectangle(-4, 5, 12, 13, 0, 0, 1, 1),
       PixelAlignedCopy{0, 5, 4, 0, 12, 5}},
      {"half a pixel off", blend, Rectangle(0.5f, 0, 16.5f, 8, 0, 0, 1, 1), std::nullopt},
      {"half a pixel off, texels too", blend, Rectangle(0, 0.5f, 16, 7.5f, 0, 0.5f / 8, 1, 7.5f / 8),
       std::nullopt},
      {"scaled", blend, Rectangle(0, 0, 16, 8, 0, 0, 0.5f, 1), std::nullopt},
      {"flipped", blend, Rectangle(0, 0, 16, 8, 1, 0, 0, 1), std::nullopt},
      {"reads past the texture", blend, Rectangle(0, 0, 20, 8, 0, 0, 1.25f, 1), std::nullopt},
      {"tinted", blend, tinted, std::nullopt},
      {"stamp",
       {.op = RasterOp::Stamp, .texture = &texture},
       Rectangle(0, 0, 16, 8, 0, 0, 1, 1),
       std::nullopt},
      {"no texture", {}, Rectangle(0, 0, 16, 8, 0, 0, 1, 1), std::nullopt},
      {"skewed", blend, {At(0, 0, 0, 0), At(1, 8, 0, 1), At(17, 8, 1, 1), At(16, 0, 1, 0)}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindPixelAlignedCopy(target, c.state, c.corners), c.expected) << c.name;
  }
}

// A 24 x 20 picture framed by a two-texel border of other colours, its inside
// one colour: a sliced panel's stretched middle reads only that.
PixelSurface FramedPicture(Rgba8 inside) {
  // The frame is random, so a read that strays into it almost surely changes the colour and shows
  // up in a comparison.
  PixelSurface picture = RandomPicture(24, 20, 8);
  for (int y = 2; y < 18; ++y)
    for (int x = 2; x < 22; ++x) picture.row(y)[x] = inside;
  return picture;
}

// The corners are taken by value, so the caller's array keeps its colours.
std::array<RasterVertex, 4> Tinted(std::array<RasterVertex, 4> corners, Color colour) {
  for (RasterVertex& v : corners) v.color = colour;
  return corners;
}

TEST(RasterSolidRect, GivesTheSameBytesAsTheTriangles) {
  // Edges on whole pixels, on pixel centres (where the edge rules decide),
  // between them, thinner than a pixel, past the target's borders, and with
  // the corners the other way round.
  struct RectCase {
    std::string name;
    std::array<float, 4> rect;  // x0, y0, x1, y1
  };
  // Each rectangle holds at least one pixel centre of the 33 x 21 target, even the one from 4.2 to
  // 4.9, which holds 4.5. One without a centre would not be reported as a fill, and the count at
  // the end would fall short.
  const std::vector<RectCase> rects = {
      {"whole pixels", {2, 3, 30, 17}},
      {"edges on pixel centres", {2.5f, 3.5f, 29.5f, 16.5f}},
      {"edges between centres", {1.25f, 0.75f, 28.6f, 17.1f}},
      {"just short of centres", {2.49f, 3.51f, 29.51f, 16.49f}},
      {"thinner than a pixel", {4.2f, 1.3f, 4.9f, 18.8f}},
      {"a thin row on a centre", {0, 5.5f, 33, 6.5f}},
      {"past every border", {-5.3f, -2.5f, 40.7f, 30.5f}},
      {"wide, past the pieces of the general path", {-0.5f, 0.5f, 300.5f, 2.5f}},
  };
  // Alphas 1, 254 and 1 of 255 lie at and next to the ends, where a shortcut for opaque or
  // invisible colours could be taken one step too far.
  const std::vector<Color> colours = {{0.09f, 0.13f, 0.16f, 1},
                                      {0.09f, 0.13f, 0.16f, 0.65f},
                                      {1, 0.5f, 0.2f, 1 / 255.0f},
                                      {0.3f, 0.9f, 0.6f, 254 / 255.0f},
                                      {0.7f, 0.1f, 0.4f, 0}};
  const Rgba8 inside{255, 247, 230, 255};
  const PixelSurface framed = FramedPicture(inside);
  const PixelSurface halfInside = FramedPicture({40, 90, 200, 128});
  const PixelSurface single(1, 1, Rgba8{12, 34, 56, 200});
  // Textures read only where one colour lies: the framed inside (the filter's
  // reach kept off the border), or a one-texel picture repeated.
  struct Source {
    std::string name;
    RasterState state;
    std::array<float, 4> uv;  // u0, v0, u1, v1
  };
  using enum TextureFilter;
  using enum TextureWrap;
  // The framed pictures are read from texel 4 to 20 across, two texels inside the frame, so the
  // bilinear neighbours also lie within the one colour. The single repeated texel has only itself
  // as neighbour, whatever the coordinates are.
  const std::vector<Source> sources = {
      {"no texture", {}, {0, 0, 1, 1}},
      {"bilinear inside of a frame",
       {.texture = &framed, .filter = Bilinear},
       {4 / 24.f, 4 / 20.f, 20 / 24.f, 16 / 20.f}},
      {"point inside of a frame",
       {.texture = &framed, .filter = Point},
       {4 / 24.f, 4 / 20.f, 20 / 24.f, 16 / 20.f}},
      {"flipped, half-transparent inside",
       {.texture = &halfInside, .filter = Bilinear},
       {20 / 24.f, 16 / 20.f, 4 / 24.f, 4 / 20.f}},
      {"one texel repeated", {.texture = &single, .filter = Bilinear, .wrap = Repeat}, {-3, -2, 5, 7}},
  };
  int fast = 0;
  for (const Source& source : sources) {
    for (const RectCase& r : rects) {
      for (const Color& colour : colours) {
        for (int kind = 0; kind < 3; ++kind) {
          SCOPED_TRACE(source.name + ", " + r.name + ", alpha " + std::to_string(colour.a) + ", target " +
                       std::to_string(kind));
          const auto [x0, y0, x1, y1] = r.rect;
          const auto [u0, v0, u1, v1] = source.uv;
          const auto corners = Tinted(Rectangle(x0, y0, x1, y1, u0, v0, u1, v1), colour);
          // Opaque (the screen), transparent (a cleared render texture), or mixed.
          PixelSurface quad =
              kind == 2 ? RandomPicture(33, 21, 3) : PixelSurface(33, 21, kind == 0 ? kGround : kTransparent);
          PixelSurface triangles = quad;
          // Counts the draws that qualify for the fill, because RasterizeQuad gives no sign of
          // which path it took.
          fast += FindSolidRectFill(quad, source.state, corners).has_value();
          RasterizeQuad(quad, source.state, corners);
          RasterizeTriangle(triangles, source.state, corners[0], corners[1], corners[2]);
          RasterizeTriangle(triangles, source.state, corners[0], corners[2], corners[3]);
          // Stops at the first mismatch, where the trace names the source, rectangle, alpha and
          // target kind.
          ASSERT_TRUE(quad == triangles);
        }
      }
    }
  }
  // Every combination above is one colour on screen, so each takes the fill.
  EXPECT_EQ(fast, static_cast<int>(sources.size() * rects.size() * colours.size() * 3));
}

TEST(RasterSolidRect, FoundOnlyForRectanglesThatComeOutOneColour) {
  const PixelSurface target(20, 10);
  // This picture would come out as one colour, yet over 2 x 2 pixels it must not be taken as a
  // fill, so the size of the texel area counts as well as its contents.
  const PixelSurface large(64, 64);  // all one colour
  const Rgba8 inside{255, 247, 230, 255};
  const PixelSurface framed = FramedPicture(inside);
  const RasterState plain{};
  const RasterState bilinear{.texture = &framed, .filter = TextureFilter::Bilinear};
  const Color dim{0.09f, 0.13f, 0.16f, 0.65f};
  const Rgba8 dimBytes = ToRgba8(dim);
  struct Case {
    std::string name;
    RasterState state;
    std::array<RasterVertex, 4> corners;
    std::optional<SolidRectFill> expected;
  };
  auto cornerColours = Tinted(Rectangle(1, 1, 8, 8, 0, 0, 1, 1), dim);
  cornerColours[2].color = {1, 1, 1, 1};
  const auto middle = [](float x0, float y0, float x1, float y1) {
    return Rectangle(x0, y0, x1, y1, 4 / 24.f, 4 / 20.f, 20 / 24.f, 16 / 20.f);
  };
  // A fill names its lower-left pixel, its size and the colour to blend. From x = -4 to 12 only 0
  // to 12 is left, and from y = 5 to 13 only five rows below the target's height of 10. With a
  // texture the colour is the texel already tinted.
  const std::vector<Case> cases = {
      // Centres 0.5, 1.5, 2.5 lie in [0.5, 3.5); 1.5 and 2.5 in (0.5, 2.5].
      {"edges on centres", plain, Tinted(Rectangle(0.5f, 0.5f, 3.5f, 2.5f, 0, 0, 1, 1), dim),
       SolidRectFill{0, 1, 3, 2, dimBytes}},
      {"clipped by the target", plain, Tinted(Rectangle(-4, 5, 12, 13, 0, 0, 1, 1), dim),
       SolidRectFill{0, 5, 12, 5, dimBytes}},
      {"a framed picture's inside, tinted", bilinear, Tinted(middle(2, 1, 18, 9), dim),
       SolidRectFill{2, 1, 16, 8, Modulate(inside, dimBytes)}},
      {"no pixel centre inside", plain, Rectangle(1.6f, 1.6f, 2.4f, 2.4f, 0, 0, 1, 1), std::nullopt},
      {"outside the target", plain, Rectangle(21, 1, 30, 9, 0, 0, 1, 1), std::nullopt},
      {"the filter reaches the frame", bilinear, Rectangle(2, 1, 18, 9, 2.5f / 24, 4 / 20.f, 1, 16 / 20.f),
       std::nullopt},
      {"the whole framed picture", bilinear, Rectangle(2, 1, 18, 9, 0, 0, 1, 1), std::nullopt},
      {"many more texels than pixels", {.texture = &large}, Rectangle(0, 0, 2, 2, 0, 0, 1, 1), std::nullopt},
      {"corner colours", plain, cornerColours, std::nullopt},
      {"stamp", {.op = RasterOp::Stamp}, Rectangle(1, 1, 8, 8, 0, 0, 1, 1), std::nullopt},
      {"rotated", plain, {At(5, 0), At(0, 5), At(5, 10), At(10, 5)}, std::nullopt},
      {"non-finite corner", plain, Rectangle(1, 1, std::nanf(""), 8, 0, 0, 1, 1), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindSolidRectFill(target, c.state, c.corners), c.expected) << c.name;
  }
}

// A plain rasterizer for textured and coloured triangles, one pixel at a
// time: every attribute evaluated afresh at each pixel centre, the texture
// wrapped for every texel read, each channel filtered, tinted and blended by
// its textbook integer formula. Coverage and attribute interpolation come
// from the rasterizer's own exact helpers; everything after them is what the
// optimised runs must reproduce byte for byte.
namespace reference {

std::int64_t Wrap(std::int64_t i, std::int64_t size, TextureWrap wrap) {
  if (wrap == TextureWrap::Clamp) return std::clamp<std::int64_t>(i, 0, size - 1);
  // The remainder of a negative number is negative or zero in C++, so the size is added before the
  // second remainder: index -1 in a texture of 5 gives -1, then 4. The size has to be above 0.
  return ((i % size) + size) % size;
}

Rgba8 Texel(const PixelSurface& t, std::int64_t x, std::int64_t y, TextureWrap wrap) {
  return t.at(static_cast<int>(Wrap(x, t.width(), wrap)), static_cast<int>(Wrap(y, t.height(), wrap)));
}

// Coordinates are in texels with 32 fraction bits, so shifting right by 32 rounds down to the
// texel, below zero too.
Rgba8 Sample(const PixelSurface& t, TextureFilter filter, TextureWrap wrap, std::int64_t u, std::int64_t v) {
  if (filter == TextureFilter::Point) return Texel(t, u >> 32, v >> 32, wrap);
  // Texel centres lie at half coordinates. Taking half a texel away makes the whole part the
  // lower-left of the four neighbours and the fraction the weight of the far ones.
  const std::int64_t us = u - (std::int64_t{1} << 31), vs = v - (std::int64_t{1} << 31);
  const std::int64_t x = us >> 32, y = vs >> 32;
  // Only the top 8 bits of the fraction are kept, so a weight runs from 0 to 255 and the far texel
  // never gets the full 256.
  const int fx = static_cast<int>((us >> 24) & 255), fy = static_cast<int>((vs >> 24) & 255);
  const Rgba8 c00 = Texel(t, x, y, wrap), c10 = Texel(t, x + 1, y, wrap), c01 = Texel(t, x, y + 1, wrap),
              c11 = Texel(t, x + 1, y + 1, wrap);
  const auto mix = [&](std::uint8_t Rgba8::*ch) {
    // The four weights add up to 65536, and adding half of that before the shift rounds to the
    // nearest value. Halfway between 0 and 255, with fx = 128 and fy = 0, the result is 128. The
    // largest sum stays far below the limit of an int.
    const int sum = c00.*ch * (256 - fx) * (256 - fy) + c10.*ch * fx * (256 - fy) +
                    c01.*ch * (256 - fx) * fy + c11.*ch * fx * fy;
    return static_cast<std::uint8_t>((sum + 32768) >> 16);
  };
  return {mix(&Rgba8::r), mix(&Rgba8::g), mix(&Rgba8::b), mix(&Rgba8::a)};
}

// Divides by 255 and rounds to the nearest whole number, for values from 0 up. The divisor is odd,
// so there are no ties: 90 x 200 = 18000 gives 71.
std::uint8_t Round255(int x) { return static_cast<std::uint8_t>((x + 127) / 255); }

Rgba8 Tint(Rgba8 t, Rgba8 c) {
  return {Round255(t.r * c.r), Round255(t.g * c.g), Round255(t.b * c.b), Round255(t.a * c.a)};
}

Rgba8 Over(Rgba8 s, Rgba8 d) {
  // The empty target is asked about first, so a transparent source still replaces it. Beyond these
  // two lines s.a is above 0, which keeps oa from being a zero divisor.
  if (d.a == 0 || s.a == 255) return s;
  if (s.a == 0) return d;
  // What the source leaves free of the target's alpha, rounded to a byte. Alpha 128 over 128
  // leaves 64, so the result alpha is 192.
  const int dw = Round255(d.a * (255 - s.a)), oa = s.a + dw;
  const auto mix = [&](int sc, int dc) {
    // Over an opaque target the weights add up to 255, so one rounding is enough and dw, already
    // rounded once, is left out.
    if (d.a == 255) return Round255(sc * s.a + dc * (255 - s.a));
    return static_cast<std::uint8_t>((sc * s.a + dc * dw + oa / 2) / oa);
  };
  return {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), static_cast<std::uint8_t>(d.a == 255 ? 255 : oa)};
}

Rgba8 Stamp(Rgba8 s, Rgba8 d) {
  const auto lerp = [&](int from, int to) { return Round255(from * (255 - s.a) + to * s.a); };
  return {lerp(d.r, s.r), lerp(d.g, s.g), lerp(d.b, s.b), d.a};
}

// Positions are in 1/256 of a pixel, texture coordinates in texels with 32 fraction bits, and the
// colour is already in bytes.
struct Vertex {
  raster::FixedPoint p;
  std::int64_t u, v;
  Rgba8 colour;
};

Vertex ToFixed(const RasterVertex& in, const PixelSurface* texture) {
  const auto texel = [](float c, int size) {
    // The coordinate is rounded to 1/256 of a texel first and then widened to 32 fraction bits.
    // The middle of a three-texel texture is 1.5 texels, so 384, which widens to 1.5 times 2^32.
    return std::llround(double{c} * size * 256) * (std::int64_t{1} << 24);
  };
  Vertex out{{std::llround(double{in.position.x} * 256), std::llround(double{in.position.y} * 256)},
             0,
             0,
             ToRgba8(in.color)};
  if (texture) out.u = texel(in.uv.x, texture->width()), out.v = texel(in.uv.y, texture->height());
  return out;
}

void DrawTriangle(PixelSurface& target, const RasterState& state, const RasterVertex& a0,
                  const RasterVertex& b0, const RasterVertex& c0) {
  const Vertex a = ToFixed(a0, state.texture), b = ToFixed(b0, state.texture), c = ToFixed(c0, state.texture);
  const std::int64_t area2 = raster::Cross(a.p, b.p, c.p);
  // A triangle without area covers no pixel, so it is left before any plane is built on that area.
  if (area2 == 0) return;
  const auto plane = [&](std::int64_t va, std::int64_t vb, std::int64_t vc) {
    return raster::AttributePlane(a.p, b.p, c.p, va, vb, vc, area2);
  };
  const auto channelPlane = [&](std::uint8_t Rgba8::*ch) {
    // Channels get 32 fraction bits like the texture coordinates, so one kind of plane serves
    // both.
    return plane(std::int64_t{a.colour.*ch} << 32, std::int64_t{b.colour.*ch} << 32,
                 std::int64_t{c.colour.*ch} << 32);
  };
  const raster::AttributePlane u = plane(a.u, b.u, c.u), v = plane(a.v, b.v, c.v);
  const raster::AttributePlane colour[4] = {channelPlane(&Rgba8::r), channelPlane(&Rgba8::g),
                                            channelPlane(&Rgba8::b), channelPlane(&Rgba8::a)};
  // Spans come row by row with the end left out, and the target's size is passed so that each
  // pixel handed over can be read and written.
  raster::WalkTriangle(a.p, b.p, c.p, target.width(), target.height(), [&](int row, int begin, int end) {
    for (int x = begin; x < end; ++x) {
      std::uint8_t ch[4];
      for (int i = 0; i < 4; ++i) {
        // Adding half before the shift rounds to the nearest byte, and the clamp holds back values
        // that step outside 0 to 255. Texture coordinates are not rounded this way, since Sample
        // needs their fraction.
        ch[i] = static_cast<std::uint8_t>(
            std::clamp<std::int64_t>((colour[i].At(x, row) + (std::int64_t{1} << 31)) >> 32, 0, 255));
      }
      Rgba8 src{ch[0], ch[1], ch[2], ch[3]};
      if (state.texture) {
        src = Tint(Sample(*state.texture, state.filter, state.wrap, u.At(x, row), v.At(x, row)), src);
      }
      const Rgba8 dst = target.at(x, row);
      // Any operation other than Stamp is drawn as a blend, so this reference does not stand in
      // for erasing.
      target.set(x, row, state.op == RasterOp::Stamp ? Stamp(src, dst) : Over(src, dst));
    }
  });
}

}  // namespace reference

// White leaves the vertices at their default colour, Tint gives all four the same random colour,
// and Corners gives each its own.
enum class Colouring { White, Tint, Corners };

struct RandomDrawCase {
  std::string name;
  RasterOp op;
  bool textured;
  TextureFilter filter;
  TextureWrap wrap;
  Colouring colouring;
};

// A random quad: upright and stretched or flipped (rows of constant texture
// row), turned, or any four points; texture coordinates inside the texture,
// reaching its borders, or running past them. The last shape puts pixel
// centres exactly on texel borders (half, one or two texels a pixel), where
// deciding which texels lie inside the texture is most delicate.
std::array<RasterVertex, 4> RandomQuad(std::mt19937& random, int width, int height,
                                       const PixelSurface& texture, Colouring colouring) {
  std::uniform_real_distribution<float> unit(0, 1);
  const auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(random); };
  // Shape 0 is rounded to whole pixels, 1 stays upright with any edges, 2 is turned, 3 gets four
  // free points, and 4 is aligned to pixel centres.
  const int shape = static_cast<int>(random() % 5);
  float x0 = between(-20, width * 0.8f), y0 = between(-10, height * 0.8f);
  float x1 = x0 + between(1, width * 1.2f), y1 = y0 + between(1, height * 0.8f);
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // Half of the quads show the whole texture exactly once; the others may start outside it, run
  // past it or be flipped.
  if (random() % 2 == 0) {
    u0 = between(-0.6f, 0.6f), v0 = between(-0.6f, 0.6f);
    u1 = between(-1.5f, 2.5f), v1 = between(-1.5f, 2.5f);
  }
  if (shape == 0) x0 = std::round(x0), y0 = std::round(y0), x1 = std::round(x1), y1 = std::round(y1);
  if (shape == 4) {
    const float texelsPerPixel = std::array{0.5f, 1.0f, 2.0f}[random() % 3];
    // With a corner on a pixel centre and whole-pixel sides, each centre lies a whole number of
    // steps from the start. Starting at texel -2 with one texel a pixel, the centres read at -2,
    // -1, 0 and so on, right on the texel borders.
    x0 = std::round(x0) + 0.5f, y0 = std::round(y0) + 0.5f;
    x1 = x0 + std::round(x1 - x0), y1 = y0 + std::round(y1 - y0);
    const auto wholeTexel = [&](int size) {
      // The cast to int comes before the subtraction because the generator's numbers are unsigned,
      // and 0 - 2 would wrap round. The result is a start of -2 to 2 whole texels.
      return static_cast<float>(static_cast<int>(random() % 5) - 2) / size;
    };
    u0 = wholeTexel(texture.width()), v0 = wholeTexel(texture.height());
    u1 = u0 + (x1 - x0) * texelsPerPixel / texture.width();
    v1 = v0 + (y1 - y0) * texelsPerPixel / texture.height();
    if (random() % 2 == 0) std::swap(u0, u1);
  }
  std::array<RasterVertex, 4> q = {At(x0, y0, u0, v0), At(x0, y1, u0, v1), At(x1, y1, u1, v1),
                                   At(x1, y0, u1, v0)};
  if (shape == 2) {
    const float angle = between(-kPi, kPi), c = std::cos(angle), s = std::sin(angle);
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    for (RasterVertex& v : q) {
      // The corners are turned about the middle of the quad, so it stays roughly where it was
      // placed instead of swinging round the target's origin.
      const Vec2 d = v.position - Vec2{cx, cy};
      v.position = {cx + c * d.x - s * d.y, cy + s * d.x + c * d.y};
    }
  } else if (shape == 3) {
    for (RasterVertex& v : q) v.position = {between(-10, width + 10.0f), between(-10, height + 10.0f)};
  }
  const Color tint{unit(random), unit(random), unit(random), unit(random)};
  for (RasterVertex& v : q) {
    if (colouring == Colouring::Tint) v.color = tint;
    if (colouring == Colouring::Corners) v.color = {unit(random), unit(random), unit(random), unit(random)};
  }
  return q;
}

TEST(RasterReference, RandomDrawsGiveThePlainPerPixelBytes) {
  using enum TextureFilter;
  using enum TextureWrap;
  using enum RasterOp;
  const std::vector<RandomDrawCase> cases = {
      {"bilinear clamp", AlphaBlend, true, Bilinear, Clamp, Colouring::White},
      {"bilinear repeat", AlphaBlend, true, Bilinear, Repeat, Colouring::White},
      {"point clamp", AlphaBlend, true, Point, Clamp, Colouring::White},
      {"point repeat", AlphaBlend, true, Point, Repeat, Colouring::White},
      {"bilinear tinted", AlphaBlend, true, Bilinear, Clamp, Colouring::Tint},
      {"point tinted", AlphaBlend, true, Point, Repeat, Colouring::Tint},
      {"bilinear with corner colours", AlphaBlend, true, Bilinear, Clamp, Colouring::Corners},
      {"bilinear stamp", Stamp, true, Bilinear, Clamp, Colouring::Tint},
      {"point stamp", Stamp, true, Point, Clamp, Colouring::White},
      {"one colour", AlphaBlend, false, Point, Clamp, Colouring::Tint},
      {"corner colours", AlphaBlend, false, Point, Clamp, Colouring::Corners},
      {"one colour stamp", Stamp, false, Point, Clamp, Colouring::Tint},
  };
  // One generator runs through all cases, so adding, removing or reordering a case changes the
  // draws of those after it.
  std::mt19937 random(20240611);
  for (const RandomDrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    int drawn = 0;
    for (int draw = 0; draw < 150; ++draw) {
      // Now and then a row longer than the rasterizer's pieces of 256 pixels.
      const bool wide = draw % 10 == 0;
      // One draw in ten may have up to 600 texels and 620 pixels across. The others stay small,
      // which keeps the slow reference affordable.
      const int tw = 1 + static_cast<int>(random() % (wide ? 600 : 40)),
                th = 1 + static_cast<int>(random() % 40);
      const int width = 1 + static_cast<int>(random() % (wide ? 620 : 48)),
                height = 1 + static_cast<int>(random() % 40);
      const PixelSurface texture = RandomPicture(tw, th, static_cast<unsigned>(random()));
      // Targets: opaque (the screen), transparent (a cleared render texture), or mixed.
      const int kind = draw % 3;
      PixelSurface target = kind == 2 ? RandomPicture(width, height, static_cast<unsigned>(random()))
                                      : PixelSurface(width, height, kind == 0 ? kGround : kTransparent);
      // This copy serves only to tell whether the draw changed anything.
      const PixelSurface before = target;
      PixelSurface expected = target;
      const RasterState state{
          .op = c.op, .texture = c.textured ? &texture : nullptr, .filter = c.filter, .wrap = c.wrap};
      const auto quad = RandomQuad(random, width, height, texture, c.colouring);
      RasterizeQuad(target, state, quad);
      // Corners 0 and 2 form the shared edge. Quads with four free points or corner colours are
      // not flat in their attributes, so the other diagonal would give another picture.
      reference::DrawTriangle(expected, state, quad[0], quad[1], quad[2]);
      reference::DrawTriangle(expected, state, quad[0], quad[2], quad[3]);
      ASSERT_TRUE(target == expected) << "draw " << draw;
      drawn += !(target == before);
    }
    // Quads may miss the target or have almost no alpha, so not every draw changes a pixel, but
    // more than 50 of the 150 must, or the case tests too little.
    EXPECT_GT(drawn, 50);
  }
}

TEST(RasterReference, BilinearMixerGivesThePerChannelSumForEveryWeight) {
  // Weights (fx, fy) mix their own 2x2 block of random texels.
  const PixelSurface texels = RandomPicture(512, 512, 5);
  for (unsigned fy = 0; fy < 256; ++fy) {
    // The mixer is set up once for a row weight and then used for all 256 column weights, the way
    // a row of pixels would use it.
    const raster::BilinearMixer mix(fy);
    const Rgba8 *below = texels.row(2 * fy).data(), *above = texels.row(2 * fy + 1).data();
    for (unsigned fx = 0; fx < 256; ++fx) {
      // This builds the coordinate that Sample takes apart again: texel 2fx, a fraction of fx/256,
      // and the half texel that Sample subtracts. For fx = 3 that gives texel 6 with weight 3.
      const std::int64_t u =
          (std::int64_t{2 * fx} << 32) + (std::int64_t{fx} << 24) + (std::int64_t{1} << 31);
      const std::int64_t v =
          (std::int64_t{2 * fy} << 32) + (std::int64_t{fy} << 24) + (std::int64_t{1} << 31);
      const Rgba8 expected = reference::Sample(texels, TextureFilter::Bilinear, TextureWrap::Clamp, u, v);
      const Rgba8 *b = below + 2 * fx, *a = above + 2 * fx;
      // Both mixers are held to the same reference: this one gets pointers to the left texels of
      // the two rows, the portable one gets the four texels themselves.
      ASSERT_EQ(mix(b, a, fx), expected) << fx << "," << fy;
      ASSERT_EQ(raster::MixBilinearPortable(b[0], b[1], a[0], a[1], fx, fy), expected) << fx << "," << fy;
    }
  }
}

TEST(RasterReference, BlendAndTintRunsMatchPixelByPixel) {
  // Every source alpha meets a spread of channel values, in groups of four
  // neighbours that share the target's kind (opaque, transparent, mixed) and
  // the source's (opaque, transparent, any alpha), so every shortcut of the
  // runs is taken, and their uneven ends too.
  std::mt19937 random(9);
  std::vector<Rgba8> src, dst;
  for (int a = 0; a < 256; ++a) {
    for (int value = 0; value < 256; ++value) {
      const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
      // Four neighbours share a group number, and nine groups in a row, 36 pixels, go through all
      // pairs of source and target kinds.
      const int group = (a * 256 + value) / 4;
      const int srcKind = group % 3, dstKind = (group / 3) % 3;
      const std::uint8_t sa = srcKind == 0 ? 255 : srcKind == 1 ? 0 : static_cast<std::uint8_t>(a);
      const std::uint8_t da = dstKind == 0 ? 255 : dstKind == 1 ? 0 : byte();
      src.push_back({static_cast<std::uint8_t>(value), byte(), byte(), sa});
      dst.push_back({byte(), static_cast<std::uint8_t>(255 - value), byte(), da});
    }
  }
  std::vector<Rgba8> blended = dst;
  // 65536 - 3 pixels are 16383 groups of four and one left over. The three pixels behind the run
  // must keep their value, which shows that the run does not write past its end.
  BlendOverRun(blended.data(), src.data(), static_cast<int>(src.size()) - 3);  // an uneven tail too
  for (std::size_t i = 0; i < src.size(); ++i) {
    const Rgba8 expected = i + 3 < src.size() ? reference::Over(src[i], dst[i]) : dst[i];
    ASSERT_EQ(blended[i], expected) << i;
  }
  // One colour of every alpha over the targets (an uneven tail too).
  for (int a = 0; a < 256; ++a) {
    // Blue equals the alpha so that it covers all values as well, while red and green are random
    // for each round.
    const Rgba8 colour{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                       static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a)};
    std::vector<Rgba8> covered = dst;
    // 1023 pixels are 255 groups of four and three left over; pixel 1023 is the guard behind the
    // run.
    BlendColourOverRun(covered.data(), colour, 1023);
    for (std::size_t i = 0; i < 1024; ++i)
      ASSERT_EQ(covered[i], i < 1023 ? reference::Over(colour, dst[i]) : dst[i]) << a << ", " << i;
  }
  for (int tintAlpha : {0, 77, 255}) {
    // Green times 255 must stay as it is and blue times 0 must vanish, which checks both ends of
    // the scale in each round.
    const Rgba8 tint{static_cast<std::uint8_t>(random()), 255, 0, static_cast<std::uint8_t>(tintAlpha)};
    std::vector<Rgba8> tinted = src;
    // The last pixel is left out of the run, and the check below expects it untinted.
    ModulateRun(tinted.data(), static_cast<int>(tinted.size()) - 1, tint);
    for (std::size_t i = 0; i + 1 < src.size(); ++i) ASSERT_EQ(tinted[i], reference::Tint(src[i], tint)) << i;
    EXPECT_EQ(tinted.back(), src.back());
  }
}

TEST(RasterBadInput, SkipsBadTrianglesWithAMessageAndDrawsTheRest) {
  // Vertex 3 has no usable x, and vertex 4 lies 20 million pixels up. The other vertices are
  // ordinary, so each case has exactly one reason to complain.
  const float nan = std::nanf("");
  const std::vector<RasterVertex> vertices = {At(0, 0),    At(4, 0), At(0, 4), At(nan, 1),
                                              At(2, 2e7f), At(8, 8), At(4, 8), At(8, 4)};
  struct Case {
    std::string name;
    std::vector<int> indices;
    LogLevel level;
    std::string message;
  };
  // In the case with the negative index the bad triangle comes first, so drawing has to go on
  // after it. In the last case a single index is left over, and the whole triangle before it still
  // counts.
  const std::vector<Case> cases = {
      {"non-finite position", {0, 1, 2, 0, 1, 3}, LogLevel::Warning, "non-finite or out-of-range"},
      {"position too far out", {0, 1, 2, 4, 1, 0}, LogLevel::Warning, "non-finite or out-of-range"},
      {"index out of range", {0, 1, 2, 0, 1, 99}, LogLevel::Error, "outside the 8 vertices"},
      {"negative index", {-1, 1, 2, 0, 1, 2}, LogLevel::Error, "outside the 8 vertices"},
      {"incomplete triangle", {0, 1, 2, 5}, LogLevel::Error, "not a multiple of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelSurface surface(8, 8, kGround);
    LogCapture log;
    RasterizeTriangles(surface, {.op = RasterOp::Erase}, vertices, c.indices);
    EXPECT_EQ(log.Count(c.level, c.message), 1);
    EXPECT_EQ(surface.at(1, 1), kTransparent);  // the good triangle was drawn
    // Only a triangle of the last three vertices would reach this pixel, and no case lists all
    // three.
    EXPECT_EQ(surface.at(6, 6), kGround);
  }
}

TEST(RasterBadInput, EmptyOrSelfTextureDrawsNothing) {
  PixelSurface surface(4, 4, kGround);
  const PixelSurface empty;
  LogCapture log;
  RasterizeQuad(surface, {.texture = &empty}, Rectangle(0, 0, 4, 4, 0, 0, 1, 1));
  // Here the picture would be read while it is being drawn into, so the result would depend on the
  // order of the pixels. It is refused with an error, like the texture without pixels before it.
  RasterizeQuad(surface, {.texture = &surface}, Rectangle(0, 0, 4, 4, 0, 0, 1, 1));
  EXPECT_EQ(log.Count(LogLevel::Error, "texture"), 2);
  EXPECT_TRUE(surface == PixelSurface(4, 4, kGround));
}

}  // namespace
}  // namespace bloom

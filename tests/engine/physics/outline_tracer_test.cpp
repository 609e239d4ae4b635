#include "engine/physics/outline_tracer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace bloom {

void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }

namespace {

// An RGBA8 picture, row 0 at the bottom; pixels start transparent.
struct Picture {
  int width, height;
  std::vector<std::uint8_t> rgba;

  Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  RgbaView view() const { return {rgba.data(), width, height, width * 4}; }
  void Set(int x, int y, std::uint8_t alpha) {
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = p[1] = p[2] = 200;
    p[3] = alpha;
  }
  std::uint8_t Alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
  void Fill(int x0, int y0, int x1, int y1, std::uint8_t alpha = 255) {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) Set(x, y, alpha);
    }
  }
  // Sets the pixels whose centres lie within the circle; returns their bounds.
  PixelRect Disc(float cx, float cy, float r, std::uint8_t alpha) {
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - r))),
              x1 = std::min(width, static_cast<int>(std::ceil(cx + r)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r))),
              y1 = std::min(height, static_cast<int>(std::ceil(cy + r)) + 1);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        if (dx * dx + dy * dy <= r * r) Set(x, y, alpha);
      }
    }
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
};

// Pixel units with the origin at the picture's corner, unless a case says otherwise.
OutlineTraceSettings PixelSettings() { return {.pixelsPerUnit = 1, .pivot = {0, 0}}; }

double SignedArea(const std::vector<Vec2>& path) {
  double sum = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Vec2 a = path[i], b = path[(i + 1) % path.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return sum / 2;
}

bool Inside(const std::vector<Vec2>& path, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
    const Vec2 a = path[j], b = path[i];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

bool InsideAll(const OutlinePaths& paths, Vec2 p) {
  bool inside = false;
  for (const auto& path : paths) inside ^= Inside(path, p);
  return inside;
}

double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(b.y) - a.y) * (c.x - a.x);
}

bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  auto on = [](Vec2 p, Vec2 q, Vec2 r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  const double o1 = Cross(a, b, c), o2 = Cross(a, b, d), o3 = Cross(c, d, a), o4 = Cross(c, d, b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
  return (o1 == 0 && on(a, b, c)) || (o2 == 0 && on(a, b, d)) || (o3 == 0 && on(c, d, a)) ||
         (o4 == 0 && on(c, d, b));
}

double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const double abx = b.x - a.x, aby = b.y - a.y;
  const double len2 = abx * abx + aby * aby;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * abx, p.y - a.y - t * aby);
}

// Every path has 3 or more points; no segment meets another except the two
// neighbours that share its ends; outer paths turn counter-clockwise, holes
// clockwise and lie inside the outer path before them.
void ExpectWellFormed(const OutlinePaths& paths) {
  struct Segment {
    Vec2 a, b;
    std::size_t path, index, count;
  };
  std::vector<Segment> segments;
  const std::vector<Vec2>* currentOuter = nullptr;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const auto& path = paths[p];
    ASSERT_GE(path.size(), 3u) << "path " << p;
    const double area = SignedArea(path);
    ASSERT_NE(area, 0.0) << "path " << p;
    if (area > 0) {
      currentOuter = &path;
    } else {
      ASSERT_NE(currentOuter, nullptr) << "hole " << p << " before any outer path";
      for (Vec2 v : path) EXPECT_TRUE(Inside(*currentOuter, v)) << "hole " << p << " leaves its outer path";
    }
    for (std::size_t i = 0; i < path.size(); ++i)
      segments.push_back({path[i], path[(i + 1) % path.size()], p, i, path.size()});
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    for (std::size_t j = i + 1; j < segments.size(); ++j) {
      const Segment &s = segments[i], &t = segments[j];
      if (s.path == t.path) {
        const std::size_t gap = (t.index + s.count - s.index) % s.count;
        if (gap == 1 || gap == s.count - 1) continue;
      }
      ASSERT_FALSE(SegmentsMeet(s.a, s.b, t.a, t.b)) << "path " << s.path << " segment " << s.index
                                                     << " meets path " << t.path << " segment " << t.index;
    }
  }
}

// In pixel units: any pixel centre on the wrong side of the paths lies
// within the tolerance of a path.
void ExpectFaithful(const Picture& picture, const OutlinePaths& paths, float tolerance) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Vec2 centre{x + 0.5f, y + 0.5f};
      if (InsideAll(paths, centre) == (picture.Alpha(x, y) >= 128)) continue;
      double nearest = 1e9;
      for (const auto& path : paths) {
        for (std::size_t i = 0; i < path.size(); ++i) {
          nearest = std::min(nearest, DistanceToSegment(centre, path[i], path[(i + 1) % path.size()]));
        }
      }
      ASSERT_LE(nearest, tolerance + 1e-4) << "pixel " << x << "," << y;
    }
  }
}

struct Bounds {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
Bounds BoundsOf(const std::vector<Vec2>& path) {
  Bounds b;
  for (Vec2 p : path) {
    b.minX = std::min(b.minX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxX = std::max(b.maxX, p.x);
    b.maxY = std::max(b.maxY, p.y);
  }
  return b;
}

struct TraceCase {
  friend void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  int width, height;
  std::function<void(Picture&)> draw;
  // Signed area of each path in pixels², in order (holes negative).
  std::vector<double> areas;
};

class TraceTable : public ::testing::TestWithParam<TraceCase> {};

// Areas are those of the traced outlines: the pixels' own area, less an
// eighth of a pixel for each corner that is cut (the ends of a one-pixel line,
// a corner shared with a diagonal neighbour).
TEST_P(TraceTable, GivesOnePathPerOutlineInOrder) {
  const TraceCase& c = GetParam();
  Picture picture(c.width, c.height);
  c.draw(picture);
  const OutlinePaths paths = TraceOutlines(picture.view(), PixelSettings());
  ASSERT_EQ(paths.size(), c.areas.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_NEAR(SignedArea(paths[i]), c.areas[i], 0.02 * std::abs(c.areas[i]) + 1.0) << "path " << i;
  }
  ExpectWellFormed(paths);
  ExpectFaithful(picture, paths, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, TraceTable,
    ::testing::Values(TraceCase{"FilledSquare", 32, 32, [](Picture& p) { p.Fill(5, 5, 15, 15); }, {100}},
                      TraceCase{"SquareWithHole",
                                40,
                                40,
                                [](Picture& p) {
                                  p.Fill(5, 5, 35, 35);
                                  p.Fill(15, 12, 22, 20, 0);
                                },
                                {900, -56}},
                      // The upper left island has its first pixel later in scan order.
                      TraceCase{"TwoIslands",
                                40,
                                40,
                                [](Picture& p) {
                                  p.Fill(2, 20, 12, 30);
                                  p.Fill(20, 3, 26, 9);
                                },
                                {36, 100}},
                      // Touching only at a corner: two regions whose outlines stay apart.
                      TraceCase{"DiagonalNeighbours",
                                20,
                                20,
                                [](Picture& p) {
                                  p.Fill(2, 2, 8, 8);
                                  p.Fill(8, 8, 14, 14);
                                },
                                {36 - 0.125, 36 - 0.125}},
                      TraceCase{"OnePixelLine", 40, 8, [](Picture& p) { p.Fill(4, 3, 34, 4); }, {29.5}},
                      TraceCase{"OnePixelColumn", 8, 40, [](Picture& p) { p.Fill(3, 4, 4, 34); }, {29.5}},
                      // An island in a lake comes after the ground and the lake.
                      TraceCase{"IslandInHole",
                                48,
                                48,
                                [](Picture& p) {
                                  p.Fill(2, 2, 46, 46);
                                  p.Fill(10, 10, 38, 38, 0);
                                  p.Fill(20, 20, 28, 28);
                                },
                                {44 * 44, -28 * 28, 64}},
                      TraceCase{"WholePicture", 16, 16, [](Picture& p) { p.Fill(0, 0, 16, 16); }, {256}},
                      // Alpha 128 is opaque, 127 is not.
                      TraceCase{"AlphaAtHalfIsOpaque",
                                24,
                                24,
                                [](Picture& p) {
                                  p.Fill(4, 4, 20, 20, 128);
                                  p.Fill(0, 0, 24, 3, 127);
                                },
                                {256}}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

TEST(OutlineTracer, HoleFollowsItsOuterPathAndIslandsAreInScanOrder) {
  Picture picture(64, 64);
  picture.Fill(34, 40, 60, 60);  // upper right: starts later in scan order
  picture.Fill(40, 46, 50, 54, 0);
  picture.Fill(4, 4, 20, 30);
  const OutlinePaths paths = TraceOutlines(picture.view(), PixelSettings());
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_GT(SignedArea(paths[0]), 0);
  EXPECT_FLOAT_EQ(BoundsOf(paths[0]).minY, 4);
  EXPECT_GT(SignedArea(paths[1]), 0);
  EXPECT_FLOAT_EQ(BoundsOf(paths[1]).minY, 40);
  EXPECT_LT(SignedArea(paths[2]), 0);
  EXPECT_TRUE(Inside(paths[1], paths[2][0]));
  // Each path starts at its lowest, then leftmost point.
  for (const auto& path : paths) {
    for (Vec2 p : path) EXPECT_TRUE(p.y > path[0].y || (p.y == path[0].y && p.x >= path[0].x));
  }
}

TEST(OutlineTracer, DropsSpecksBelowTheSmallestArea) {
  Picture picture(32, 32);
  picture.Fill(4, 4, 20, 20);
  picture.Set(10, 10, 0);      // pinhole: half a pixel² inside its outline
  picture.Set(26, 26, 255);    // lone pixel
  picture.Fill(24, 4, 26, 5);  // two pixels: 1.5 pixel², kept
  const OutlinePaths paths = TraceOutlines(picture.view(), PixelSettings());
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_NEAR(SignedArea(paths[0]), 256, 0.5);
  EXPECT_GE(paths[1].size(), 3u);
  EXPECT_NEAR(SignedArea(paths[1]), 1.5, 0.5);

  OutlineTraceSettings keepAll = PixelSettings();
  keepAll.minAreaPixels = 0;
  EXPECT_EQ(TraceOutlines(picture.view(), keepAll).size(), 4u);
}

TEST(OutlineTracer, EmptyPictureGivesThePentagon) {
  struct Case {
    int width;
    float pixelsPerUnit;
    void (*draw)(Picture&);
  };
  const Case cases[] = {
      {64, 100, [](Picture&) {}},
      {200, 32, [](Picture& p) { p.Fill(0, 0, 200, 16, 100); }},  // all below the threshold
      {64, 10, [](Picture& p) { p.Set(30, 5, 255); }},            // a lone speck is dropped
  };
  for (const Case& c : cases) {
    Picture picture(c.width, 16);
    c.draw(picture);
    OutlineTraceSettings settings{.pixelsPerUnit = c.pixelsPerUnit, .pivot = {c.width / 2.0f, 8}};
    const OutlinePaths paths = TraceOutlines(picture.view(), settings);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].size(), 5u);
    const float r = c.width / (2 * c.pixelsPerUnit);
    EXPECT_TRUE(NearlyEqual(paths[0][0] / r, {0, 1}));
    EXPECT_TRUE(NearlyEqual(paths[0][1] / r, {-0.9510565f, 0.309017f}));
    EXPECT_GT(SignedArea(paths[0]), 0);
    for (Vec2 p : paths[0]) EXPECT_NEAR(p.Length(), r, 1e-5 * r);
  }
}

TEST(OutlineTracer, MapsPixelsToLocalUnitsThroughPivotAndScale) {
  Picture picture(64, 32);
  picture.Fill(8, 4, 40, 20);
  const OutlinePaths paths = TraceOutlines(picture.view(), {.pixelsPerUnit = 16, .pivot = {32, 16}});
  ASSERT_EQ(paths.size(), 1u);
  // Straight outline sides run along the pixel edges.
  const Bounds b = BoundsOf(paths[0]);
  EXPECT_FLOAT_EQ(b.minX, (8 - 32) / 16.0f);
  EXPECT_FLOAT_EQ(b.maxX, (40 - 32) / 16.0f);
  EXPECT_FLOAT_EQ(b.minY, (4 - 16) / 16.0f);
  EXPECT_FLOAT_EQ(b.maxY, (20 - 16) / 16.0f);
}

TEST(OutlineTracer, ReadsRowsWithPaddingAndBottomRowFirst) {
  // 10 pixels wide with 8 bytes of padding per row; only the bottom row is opaque.
  const int width = 10, height = 6, stride = width * 4 + 8;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(stride) * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rgba[y * stride + x * 4 + 3] = y == 0 ? 255 : 0;
  }
  const OutlinePaths paths = TraceOutlines({rgba.data(), width, height, stride}, PixelSettings());
  ASSERT_EQ(paths.size(), 1u);
  const Bounds b = BoundsOf(paths[0]);
  EXPECT_FLOAT_EQ(b.minY, 0);
  EXPECT_FLOAT_EQ(b.maxY, 1);
  EXPECT_FLOAT_EQ(b.maxX, 10);
}

TEST(OutlineTracer, BadInputIsLoggedAndTracedAsEmpty) {
  Picture picture(16, 16);
  picture.Fill(2, 2, 10, 10);
  struct Case {
    RgbaView view;
    float pixelsPerUnit;
    std::string logged;
    std::size_t pathPoints;
  };
  const Case cases[] = {
      {{nullptr, 16, 16, 64}, 100, "not readable", 5},
      {{picture.rgba.data(), 16, 16, 32}, 100, "not readable", 5},
      {{picture.rgba.data(), -3, 16, 64}, 100, "not readable", 5},
      {picture.view(), 0, "pixels per unit", 0},
      {picture.view(), std::nanf(""), "pixels per unit", 0},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    const OutlinePaths paths = TraceOutlines(c.view, {.pixelsPerUnit = c.pixelsPerUnit});
    EXPECT_EQ(capture.Count(LogLevel::Error, c.logged), 1) << c.logged;
    ASSERT_EQ(paths.size(), 1u);
    if (c.pathPoints == 5) {
      EXPECT_EQ(paths[0].size(), 5u);
    } else {
      // Traced with 100 pixels per unit.
      EXPECT_NEAR(BoundsOf(paths[0]).maxX, 0.10f, 1e-6);
    }
  }
}

// Ground: an opaque band with a wavy top, with erased discs.
Picture Ground(int size, int holes, unsigned seed) {
  Picture picture(size, size);
  const float s = size / 1024.0f;
  for (int x = 0; x < size; ++x) {
    const float top = s * (600 + 40 * std::sin(x / (90 * s)) + 15 * std::sin(x / (23 * s)));
    picture.Fill(x, 0, x + 1, static_cast<int>(top));
  }
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> along(0, static_cast<float>(size)), depth(50 * s, 620 * s),
      radius(8 * s, 40 * s);
  for (int i = 0; i < holes; ++i) picture.Disc(along(random), depth(random), radius(random), 0);
  return picture;
}

TEST(OutlineTracer, RandomPicturesGiveWellFormedFaithfulPaths) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    Picture picture(48 + round % 7, 40 + round % 5);
    std::uniform_real_distribution<float> x(0, static_cast<float>(picture.width)),
        y(0, static_cast<float>(picture.height)), r(0.5f, 9);
    for (int i = 0; i < 12; ++i) picture.Disc(x(random), y(random), r(random), i % 3 == 2 ? 0 : 255);
    for (int i = 0; i < 30; ++i)
      picture.Set(static_cast<int>(x(random)), static_cast<int>(y(random)), i % 2 ? 255 : 0);
    const float tolerance = round % 2 ? 1.0f : 2.5f;
    OutlineTraceSettings settings = PixelSettings();
    settings.tolerancePixels = tolerance;
    settings.minAreaPixels = 0;
    const OutlinePaths paths = TraceOutlines(picture.view(), settings);
    ExpectWellFormed(paths);
    ExpectFaithful(picture, paths, tolerance);
    EXPECT_EQ(paths, TraceOutlines(picture.view(), settings));
  }
}

TEST(OutlineTracer, LargeGroundGivesSomeHundredPointsPerOutline) {
  const Picture ground = Ground(1024, 50, 3);
  const OutlinePaths paths = TraceOutlines(ground.view(), {.pixelsPerUnit = 100, .pivot = {512, 512}});
  ASSERT_GE(paths.size(), 2u);
  std::size_t biggest = 0;
  for (const auto& path : paths) biggest = std::max(biggest, path.size());
  EXPECT_LT(biggest, 1500u);
  EXPECT_GT(biggest, 100u);
  ExpectWellFormed(paths);
}

// A change traced on its own gives exactly what a full trace of the changed
// picture gives, for erasing (as the terrain does) and painting alike, at a
// tight and a loose tolerance.
TEST(OutlineTracer, RetraceOfChangeEqualsFullTrace) {
  for (const float tolerance : {1.0f, 2.5f}) {
    Picture picture = Ground(256, 12, 5);
    const OutlineTraceSettings settings{
        .pixelsPerUnit = 50, .pivot = {128, 128}, .tolerancePixels = tolerance, .minAreaPixels = 1};
    OutlineTracer tracer;
    tracer.Trace(picture.view(), settings);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> along(-10, 266), r(0.5f, 14);
    for (int cut = 0; cut < 200; ++cut) {
      const bool paint = cut % 5 == 4;
      PixelRect changed = picture.Disc(along(random), along(random), r(random), paint ? 255 : 0);
      if (cut % 7 == 3) {  // a generous rectangle is fine too
        changed = {changed.x - 3, changed.y - 5, changed.width + 9, changed.height + 11};
      }
      const OutlinePaths& retraced = tracer.Retrace(picture.view(), changed);
      const OutlinePaths full = TraceOutlines(picture.view(), settings);
      ASSERT_EQ(retraced, full) << "tolerance " << tolerance << ", after change " << cut;
    }
  }
  Picture picture = Ground(256, 12, 5);
  OutlineTracer tracer;
  tracer.Trace(picture.view(), {.pixelsPerUnit = 50, .pivot = {128, 128}});
  // Erasing everything leaves the pentagon.
  std::fill(picture.rgba.begin(), picture.rgba.end(), 0);
  const OutlinePaths& empty = tracer.Retrace(picture.view(), {0, 0, 256, 256});
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0], EmptyPictureOutline(256, 50));
}

// Bands with ragged edges a pixel apart: each outline's shortcuts pass close
// to its neighbours' points, which a change next to it moves. Retracing
// single pixels and small discs still gives what a full trace gives.
TEST(OutlineTracer, RetraceBesideCloseOutlinesEqualsFullTrace) {
  for (const float tolerance : {1.0f, 2.5f}) {
    Picture picture(160, 120);
    std::mt19937 random(29);
    std::bernoulli_distribution ragged(0.3);
    for (int band = 0; band < 30; ++band) {
      const int y = 2 + band * 4;
      picture.Fill(4, y, 156, y + 3);
      for (int x = 4; x < 156; ++x) {
        if (ragged(random)) picture.Set(x, y + (band % 2 ? 0 : 2), 0);
        if (ragged(random) && y + 3 < 118) picture.Set(x, y + 3, 255);
      }
    }
    const OutlineTraceSettings settings{
        .pixelsPerUnit = 20, .pivot = {80, 60}, .tolerancePixels = tolerance, .minAreaPixels = 1};
    OutlineTracer tracer;
    tracer.Trace(picture.view(), settings);
    std::uniform_int_distribution<int> column(0, 159), row(0, 119);
    std::uniform_real_distribution<float> r(0.5f, 3);
    for (int change = 0; change < 150; ++change) {
      PixelRect changed;
      if (change % 2) {
        const int x = column(random), y = row(random);
        picture.Set(x, y, picture.Alpha(x, y) ? 0 : 255);
        changed = {x, y, 1, 1};
      } else {
        changed = picture.Disc(column(random), row(random), r(random), change % 4 ? 0 : 255);
      }
      const OutlinePaths& retraced = tracer.Retrace(picture.view(), changed);
      ASSERT_EQ(retraced, TraceOutlines(picture.view(), settings))
          << "tolerance " << tolerance << ", after change " << change;
    }
  }
}

// A hole that is not traced again can still change hands: closing a C-shaped
// hole makes the square inside it an island, whose hole then follows the
// island's path; opening it gives the hole back to the ground, and cuts to
// its left or across the ground hand it on again.
TEST(OutlineTracer, RetraceGivesKeptHolesTheirNewOuterPath) {
  struct Step {
    const char* what;
    std::function<PixelRect(Picture&)> change;
  };
  const std::vector<Step> steps = {
      {"close the C around the square",
       [](Picture& p) {
         p.Fill(40, 30, 44, 34, 0);
         return PixelRect{40, 30, 4, 4};
       }},
      {"open it again",
       [](Picture& p) {
         p.Fill(40, 30, 44, 34);
         return PixelRect{40, 30, 4, 4};
       }},
      {"cut the run left of the square's hole",
       [](Picture& p) {
         p.Fill(16, 28, 18, 30, 0);
         return PixelRect{16, 28, 2, 2};
       }},
      {"split the ground in two left of the holes",
       [](Picture& p) {
         p.Fill(4, 0, 6, 64, 0);
         return PixelRect{4, 0, 2, 64};
       }},
  };
  Picture picture(64, 64);
  picture.Fill(0, 0, 64, 64);
  // A C-shaped hole, open to the right where a bridge holds the square inside
  // it to the ground; the square has a hole of its own.
  picture.Fill(10, 10, 44, 54, 0);
  picture.Fill(14, 14, 40, 50);
  picture.Fill(40, 30, 44, 34);
  picture.Fill(24, 28, 30, 36, 0);
  picture.Fill(2, 30, 4, 32, 0);  // a hole left of everything
  OutlineTracer tracer;
  tracer.Trace(picture.view(), PixelSettings());
  for (const Step& step : steps) {
    const PixelRect changed = step.change(picture);
    ASSERT_EQ(tracer.Retrace(picture.view(), changed), TraceOutlines(picture.view(), PixelSettings()))
        << step.what;
  }
}

// Rings inside rings, changed a little at a time by painting and erasing.
TEST(OutlineTracer, RetraceOfNestedRingsEqualsFullTrace) {
  std::mt19937 random(23);
  for (int round = 0; round < 6; ++round) {
    Picture picture(72, 64);
    for (int ring = 0; ring < 6; ++ring) picture.Disc(36, 32, 30.0f - 5 * ring, ring % 2 ? 0 : 255);
    OutlineTraceSettings settings = PixelSettings();
    settings.minAreaPixels = round % 2 ? 1.0f : 0.0f;
    OutlineTracer tracer;
    tracer.Trace(picture.view(), settings);
    std::uniform_real_distribution<float> along(0, 72), r(0.5f, 4);
    for (int change = 0; change < 60; ++change) {
      const PixelRect changed = picture.Disc(along(random), along(random), r(random), change % 2 ? 255 : 0);
      ASSERT_EQ(tracer.Retrace(picture.view(), changed), TraceOutlines(picture.view(), settings))
          << "round " << round << ", change " << change;
    }
  }
}

TEST(OutlineTracer, RetraceOutsideItsUseIsLoggedAndRecovers) {
  Picture small(16, 16), large(32, 32);
  small.Fill(2, 2, 8, 8);
  large.Fill(2, 2, 20, 20);
  OutlineTracer tracer;
  {
    LogCapture capture;
    EXPECT_TRUE(tracer.Retrace(small.view(), {0, 0, 4, 4}).empty());
    EXPECT_EQ(capture.Count(LogLevel::Error, "after a full trace"), 1);
  }
  tracer.Trace(small.view(), PixelSettings());
  {
    LogCapture capture;
    EXPECT_EQ(tracer.Retrace(large.view(), {0, 0, 4, 4}), TraceOutlines(large.view(), PixelSettings()));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "not the size"), 1);
  }
  const OutlinePaths before = tracer.paths();
  EXPECT_EQ(tracer.Retrace(large.view(), {40, 40, 5, 5}), before);  // outside the picture: nothing changes
}

}  // namespace
}  // namespace bloom

// Fuzzing the road from a picture to physics shapes with seeded random cases:
// no case may abort inside the physics engine, every piece must be one the
// physics engine takes, and the pieces must still cover the traced region
// (dropping everything is no fix). The long run is BM_ShapeFuzz.

#include "tests/engine/physics/shape_fuzz.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal/convex_piece_fit.h"

namespace bloom::fuzz {
namespace {

// About three seconds in a release build; seed 1592 is the first that made
// Box2D abort before pieces were fitted for it.
constexpr std::uint32_t kCases = 1600;

double Area(const std::vector<Vec2>& ring) {
  double twice = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return twice / 2;
}

double Perimeter(const std::vector<Vec2>& ring) {
  double length = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) length += (ring[(i + 1) % ring.size()] - ring[i]).Length();
  return length;
}

TEST(ShapeFuzz, RandomPicturesBecomeShapesThePhysicsEngineTakes) {
  LogCapture quiet;
  ShapeFuzzer fuzzer;
  const ConvexDecompositionSettings settings;
  for (std::uint32_t seed = 1; seed <= kCases; ++seed) {
    const auto out = fuzzer.Run(seed);
    double region = 0, perimeter = 0, covered = 0;
    for (const auto& path : out.paths) {
      region += Area(path);
      perimeter += Perimeter(path);
    }
    for (const auto& piece : out.pieces) {
      covered += Area(piece);
      ASSERT_TRUE(Box2DTakesPolygon(piece)) << "seed " << seed;
    }
    // Only slivers thinner than the weld distance, along the outlines, may go.
    ASSERT_NEAR(covered, std::abs(region), perimeter * settings.minVertexDistance + 1e-4) << "seed " << seed;
  }
}

}  // namespace
}  // namespace bloom::fuzz

#include "game/play/play_random.h"

#include "engine/core/scene.h"

namespace game {
namespace {
constexpr std::uint64_t kSceneSeed = 0x426c6f6f6d2d3031ull;
}

// A permuted congruential generator (32-bit output, 64-bit state): fast,
// well distributed, and the same numbers with every compiler.
PlayRandom::PlayRandom(std::uint64_t seed) : state_(0), increment_((seed << 1u) | 1u) {
  NextUint();
  state_ += seed;
  NextUint();
}

PlayRandom& PlayRandom::Of(bloom::Scene& scene) {
  if (PlayRandom* r = scene.FindService<PlayRandom>()) return *r;
  return scene.AddService<PlayRandom>(kSceneSeed);
}

std::uint32_t PlayRandom::NextUint() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + increment_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float PlayRandom::Range(float min, float max) {
  // 24 random bits: every value of [0, 1) on an even float grid.
  float unit = static_cast<float>(NextUint() >> 8) / static_cast<float>(1u << 24);
  return min + (max - min) * unit;
}

}  // namespace game

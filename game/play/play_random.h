#pragma once
// The play scene's random numbers: one small generator per scene, seeded the
// same way every time, so that a headless run of a level repeats bit for bit.

#include <cstdint>

namespace bloom {
class Scene;
}

namespace game {

class PlayRandom {
 public:
  explicit PlayRandom(std::uint64_t seed);

  // The generator of that scene, made on first use.
  static PlayRandom& Of(bloom::Scene& scene);

  std::uint32_t NextUint();
  // Uniform in [min, max).
  float Range(float min, float max);

 private:
  std::uint64_t state_;
  std::uint64_t increment_;
};

}  // namespace game

#pragma once
// A fixed pool of steam puffs. The ready puffs wait, inactive, as children of
// the pool's object; Steam(position) shows the first one there.

#include "engine/core/math.h"
#include "engine/core/object_template.h"
#include "game/play/singleton.h"

namespace game {

class SteamPool : public Singleton<SteamPool> {
 public:
  // Puffs made at start: at most kMaxPoolSize; a larger value is lowered to
  // it with a warning.
  int poolSize = 10;
  static constexpr int kMaxPoolSize = 100;
  // The puff: an inactive template whose effect deactivates it when it ends.
  bloom::TemplateRef steamPrefab;

  // Shows a ready puff at the world position; with none ready, nothing shows.
  static void Steam(bloom::Vec3 position);

  void Start() override;
  void Reflect(bloom::Reflector& r) override;
};

}  // namespace game

#pragma once
// A steam puff of the pool: when shown it leaves the pool and stands alone in
// the scene; 0.1 s after its effect has deactivated it, it goes back.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class SteamObject : public bloom::Component {
 public:
  // The object the puff belonged to when it was shown (the pool).
  bloom::Handle<bloom::GameObject> parent;

  void OnEnable() override;
  void OnDisable() override;
  // Called by name, 0.1 s after the puff was deactivated.
  void RestorePurent();
};

}  // namespace game

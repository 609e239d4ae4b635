#pragma once
// Stops all physics motion while the player presses: at the press every rigid
// body of the scene turns static, at the release each gets back the type it
// had. Bodies that appear during the press (pieces split off by a cut) keep
// moving and are left alone; bodies destroyed during it are skipped. The
// scene's water fluid is frozen with them, and thawed at the release unless
// it was frozen before the press.

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/inject/injection.h"
#include "engine/physics/rigidbody2d.h"

namespace game {

class Freezer : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  struct FreezeObject {
    bloom::Handle<bloom::Rigidbody2D> rigidBody;
    bloom::RigidbodyType2D rigidbodyType = bloom::RigidbodyType2D::Dynamic;
  };

  void OnTouchDown();
  void OnTouchUp();

  // The bodies frozen by the current press; none before the first press.
  const std::optional<std::vector<FreezeObject>>& freezeObjects() const { return freezeObjects_; }

  void Start() override;

 private:
  void UpdateFreezeObjects();

  std::optional<std::vector<FreezeObject>> freezeObjects_;
  bool fluidWasFrozen_ = false;
};

}  // namespace game

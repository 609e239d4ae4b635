#pragma once
// The star award: the stars fly in one after another, each from where it
// rests (away from its place, shrunk, transparent) to its place.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

namespace game {

class StarsPanel : public bloom::Component {
 public:
  std::vector<bloom::Handle<bloom::Image>> goldStars;

  // Awards the game controller's stars (none without a controller).
  void Show();

  void Reflect(bloom::Reflector& r) override;

 private:
  bloom::Routine coStars(int count);
};

}  // namespace game

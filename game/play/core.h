#pragma once
// Starts the water spawners of the scene: switches each to its dynamic mode
// and asks it to spawn its water, once before the first frame.

#include "engine/core/component.h"

namespace game {

class Core : public bloom::Component {
 public:
  void Start() override;
};

}  // namespace game

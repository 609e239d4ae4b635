#pragma once
// The on-screen switch of the game's sound: shows the stored switch when the
// scene starts and stores every change the player makes.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/toggle.h"

namespace game {

class SoundButton : public bloom::Component {
 public:
  bloom::Handle<bloom::Toggle> toggle;  // the one on the same object

  void Awake() override;
  void Start() override;
};

}  // namespace game

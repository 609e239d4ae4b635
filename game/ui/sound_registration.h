#pragma once
// Registers the sound manager's component kind.

namespace game {

void RegisterSoundComponents();

}  // namespace game

#pragma once
// Registers the start screen's and level selection's kinds and their
// scene-bound methods.

namespace game {

void RegisterScreenComponents();

}  // namespace game

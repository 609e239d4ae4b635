#pragma once
// Registers the play scene's presentation kinds and their scene-bound methods.

namespace game {

void RegisterGameUiComponents();

}  // namespace game

#pragma once
// Registers every component kind and resource kind of the engine and the game.

namespace app {

void RegisterEverything();

}  // namespace app

#pragma once
// Registration of level play: every component kind of game/play by its name
// in content, the methods called by name, and the level description loader.
// Call once at start-up, before the first scene loads.

namespace game {

void RegisterPlayComponents();

}  // namespace game

#pragma once
// Registration of input and cutting: every component kind of game/input by
// its name in content. Call once at start-up, before the first scene loads.

namespace game {

// "InputController", "TouchController", "CutController", "Freezer" and "TestCutPolygon".
void RegisterInputComponents();

}  // namespace game

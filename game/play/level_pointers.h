#pragma once
// The stored level pointers (the level being played and the level last
// started) must name a level whose description is in the content, or the play
// scene would load an empty level forever. A damaged save, or a number from
// the command line, can name any integer.

namespace game {

// True when the content holds the description of this level.
bool LevelExists(int level);

// The pack's levels that can be played: 1 to the returned number, the run of
// descriptions from level 1 on, at most the pack's last level.
int PlayableLevelCount();

// Pointers that name no existing level are clamped to 1..PlayableLevelCount(),
// stored, and reported as a warning. Does nothing when no level exists.
void ClampLevelPointers();

}  // namespace game

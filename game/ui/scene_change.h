#pragma once
// Scene changes the play scene's buttons ask for.

#include <string>

namespace game {

// Loads the scene at the end of the frame when its file exists; otherwise
// logs that it is missing and the current scene stays.
bool LoadSceneIfPresent(const std::string& name);

// What the next button does: the level after the last win becomes the one
// to play (both level pointers, each flushed), and the play scene reloads.
// Without a recorded win nothing happens.
void GoToNextLevel();

}  // namespace game

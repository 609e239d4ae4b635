#pragma once
// What the game does for its window: the window's placement is kept in the
// store as settings, so the window opens next time as the player left it,
// and the window's focus events reach the engine, which pauses the game while
// the window is unfocused or minimised.
//
// Keys: "WindowX", "WindowY" (the top-left corner of the window's inside, in
// desktop pixels), "WindowWidth", "WindowHeight" (its windowed size) and
// "WindowFullscreen" (1 when it was full screen, else 0).

#include <optional>

#include "engine/core/engine.h"
#include "engine/render/display.h"
#include "engine/store/store.h"

namespace app {

// The stored placement; none when any of the four numbers is missing or the
// size is not positive (the window then opens at the content's size, centred).
std::optional<bloom::WindowPlacement> LoadWindowPlacement(const bloom::Store& store);
// Writes the placement; the caller flushes.
void SaveWindowPlacement(bloom::Store& store, const bloom::WindowPlacement& placement);

// Hands the focus events the display collected to the engine.
void PassFocusEvents(bloom::Display& display, bloom::Engine& engine);

}  // namespace app

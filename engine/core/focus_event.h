#pragma once
// What a window reports about the player's attention. The engine pauses the
// game while its window has lost the input focus or is minimised.

namespace bloom {

enum class FocusEvent { FocusLost, FocusGained, Minimised, Restored };

}  // namespace bloom

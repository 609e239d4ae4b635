#pragma once
// The sounds the presentation asks for. They are silent until the sound
// manager joins; each call site stays as it is then.

namespace game::ui_sounds {

inline void Button() {}
inline void Dialog() {}
inline void GetStar() {}
inline void Win() {}

}  // namespace game::ui_sounds

#pragma once
// Routes the pointer to the user interface, right after input is polled and
// before any component runs: a press (mouse or finger) that starts on a
// pointer target that accepts it goes to the topmost such target (the last
// drawn: higher canvas order, later in the hierarchy) and is marked claimed
// in the input state, so the game's pointer handling ignores it from down to
// up. Presses elsewhere are left to the game untouched.

#include <map>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace bloom {

class PointerTarget;

class UiModule : public EngineModule {
 public:
  void BeginFrame() override;

  // The topmost pointer target that takes a press at the screen point, or nullptr.
  static PointerTarget* TargetAt(Vec2 screen);

 private:
  static constexpr int kMouse = -1;
  void Down(int pointer, Vec2 screen);
  void Move(int pointer, Vec2 screen);
  void Up(int pointer, Vec2 screen);

  // The target holding each pointer's press (kMouse or a finger id).
  std::map<int, Handle<Component>> pressed_;
};

}  // namespace bloom

#pragma once
// Routes the pointer to the user interface, right after input is polled and
// before any component runs: a press (mouse or finger) that starts on a
// pointer target that accepts it goes to the topmost such target (the last
// drawn: higher canvas order, later in the hierarchy) and is marked claimed
// in the input state, so the game's pointer handling ignores it from down to
// up. Presses elsewhere are left to the game untouched. A press that moves
// more than kDragDistance from where it started is handed to the nearest
// target above its own that takes drags, if there is one.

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
  // Screen pixels a press may wander and still be a tap on its control.
  static constexpr float kDragDistance = 12;

 private:
  static constexpr int kMouse = -1;
  void Down(int pointer, Vec2 screen);
  void Move(int pointer, Vec2 screen);
  void Up(int pointer, Vec2 screen);

  // Hands the press to a drag taker above its target, when it has wandered off.
  void HandOverDrag(int pointer, Vec2 screen);

  struct Press {
    Handle<Component> target;
    Vec2 start{};
  };
  // The target holding each pointer's press (kMouse or a finger id).
  std::map<int, Press> pressed_;
};

}  // namespace bloom

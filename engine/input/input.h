#pragma once
// Pointer, touch and key state of the current frame, in screen pixels from the
// lower-left corner of the game's screen. Filled once a frame by InputModule
// from the window's events or from a replay.

#include <vector>

#include "engine/core/math.h"

namespace bloom {

struct Touch {
  int fingerId = 0;
  Vec2 position{};
};

enum class Key { F2, F3, F11, N, R, Left, Right, Escape };

// One pointer event, as replays and recordings store it.
struct PointerEvent {
  enum class Kind { MouseDown, MouseMove, MouseUp, TouchDown, TouchMove, TouchUp };
  Kind kind = Kind::MouseMove;
  Vec2 position{};
  int fingerId = 0;
};

class InputState {
 public:
  bool mouseWentDown() const { return mouseWentDown_; }
  bool mouseWentUp() const { return mouseWentUp_; }
  bool mouseHeld() const { return mouseHeld_; }
  Vec2 mousePosition() const { return mousePosition_; }
  // The fingers on the screen this frame. A finger that went down and up within
  // the frame stays listed for this frame and goes at the start of the next,
  // so a quick tap is seen as a press that ends one frame later.
  const std::vector<Touch>& touches() const { return touches_; }
  bool KeyPressed(Key k) const;
  bool windowCloseRequested() const { return closeRequested_; }
  // The pointer events applied this frame, in order (what a recording stores).
  const std::vector<PointerEvent>& events() const { return events_; }
  // Presses that the user interface took: the game's pointer handling leaves
  // them alone from their down to their up. A claim lasts until the same
  // pointer goes down again.
  bool mousePressClaimed() const { return mouseClaimed_; }
  bool touchClaimed(int fingerId) const;
  void ClaimMousePress() { mouseClaimed_ = true; }
  void ClaimTouch(int fingerId);

  // Called by input sources.
  void BeginFrame();
  void Apply(const PointerEvent& e);
  void PressKey(Key k);
  void RequestClose() { closeRequested_ = true; }

 private:
  bool mouseWentDown_ = false;
  bool mouseWentUp_ = false;
  bool mouseHeld_ = false;
  Vec2 mousePosition_{};
  std::vector<Touch> touches_;
  std::vector<int> fingersDownThisFrame_;
  std::vector<int> fingersToLift_;  // lifted in the frame they went down
  std::vector<Key> keys_;
  std::vector<PointerEvent> events_;
  bool mouseClaimed_ = false;
  std::vector<int> claimedTouches_;
  bool closeRequested_ = false;
};

// The input of the running engine's current frame.
const InputState& CurrentInput();

}  // namespace bloom

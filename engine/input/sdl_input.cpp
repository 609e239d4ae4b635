// SDL adapter: the window's mouse, touch, key and close events as InputState.
#include <SDL2/SDL.h>

#include <utility>

#include "engine/input/input_module.h"
#include "engine/render/letter_box.h"

namespace bloom {
namespace {

// Empties SDL's event queue on each poll and passes the events on in the game's screen
// coordinates. Mouse motion is merged, while button and finger events go through one by one.
class SdlInputSource : public InputSource {
 public:
  SdlInputSource(int screenWidth, int screenHeight) : screenW_(screenWidth), screenH_(screenHeight) {
    // Fingers are read as touches; SDL must not also turn them into mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  }

  // Of a run of mouse motions only the last position is kept. Motions to A and B, a button press
  // and a motion to C become a move to B, the press and a move to C. The frame number is unused,
  // as live events belong to the frame that reads them.
  void Poll(InputState& state, long) override {
    bool moved = false;
    Vec2 lastMouse{};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          state.RequestClose();
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          // Only the left button counts. Mouse events that SDL made from a touch are dropped here
          // too, or one finger would act as two pointers.
          if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
          // The waiting motion goes out before the button event. Sent after it, the older position
          // would overwrite the button's.
          if (moved) state.Apply({PointerEvent::Kind::MouseMove, lastMouse, 0});
          moved = false;
          state.Apply(
              {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::MouseDown : PointerEvent::Kind::MouseUp,
               FromWindowPixels(e.button.windowID, e.button.x, e.button.y), 0});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          lastMouse = FromWindowPixels(e.motion.windowID, e.motion.x, e.motion.y);
          moved = true;
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::TouchDown
                      : e.type == SDL_FINGERUP ? PointerEvent::Kind::TouchUp
                                               : PointerEvent::Kind::TouchMove;
          // SDL's finger ids have 64 bits; keeping the low 31 makes them fit an int and never
          // negative.
          state.Apply({kind, FromNormalized(e.tfinger.windowID, e.tfinger.x, e.tfinger.y),
                       static_cast<int>(e.tfinger.fingerId & 0x7fffffff)});
          break;
        }
        case SDL_KEYDOWN:
          // A key held down counts as one press, not one for each repeat.
          if (e.key.repeat) break;
          switch (e.key.keysym.sym) {
            case SDLK_F2:
              state.PressKey(Key::F2);
              break;
            case SDLK_F3:
              state.PressKey(Key::F3);
              break;
            case SDLK_F11:
              state.PressKey(Key::F11);
              break;
            case SDLK_n:
              state.PressKey(Key::N);
              break;
            case SDLK_r:
              state.PressKey(Key::R);
              break;
            case SDLK_LEFT:
              state.PressKey(Key::Left);
              break;
            case SDLK_RIGHT:
              state.PressKey(Key::Right);
              break;
            case SDLK_ESCAPE:
              state.PressKey(Key::Escape);
              break;
            default:
              break;
          }
          break;
        default:
          break;
      }
    }
    // Sends the motion that no button event followed.
    if (moved) state.Apply({PointerEvent::Kind::MouseMove, lastMouse, 0});
  }

 private:
  // The game's screen is letter-boxed inside the window, mapped as the window draws it.
  Vec2 FromWindowPixels(Uint32 windowId, float x, float y) const {
    const auto [w, h] = WindowSize(windowId);
    return LetterBoxedWindowToScreen({x, y}, w, h, screenW_, screenH_);
  }
  // Finger positions come normalised to the window, 0..1 from its top-left corner.
  Vec2 FromNormalized(Uint32 windowId, float nx, float ny) const {
    const auto [w, h] = WindowSize(windowId);
    // Scaled to window size first, so that touches go through the same letter-box mapping as the
    // mouse: 0.5 across a window 1280 wide is 640.
    return LetterBoxedWindowToScreen({nx * static_cast<float>(w), ny * static_cast<float>(h)}, w, h, screenW_,
                                     screenH_);
  }
  std::pair<int, int> WindowSize(Uint32 windowId) const {
    // If SDL knows no window by this id, the size stays that of the game's screen. The size is
    // asked for on each event, so a resized window needs no extra handling.
    int w = screenW_, h = screenH_;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
    return {w, h};
  }

  int screenW_, screenH_;
};

}  // namespace

std::unique_ptr<InputSource> MakeSdlInputSource(int screenWidth, int screenHeight) {
  return std::make_unique<SdlInputSource>(screenWidth, screenHeight);
}

}  // namespace bloom

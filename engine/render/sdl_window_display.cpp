// The windowed display on SDL2: the CPU screen picture is uploaded once a
// frame into a streaming texture and drawn letter-boxed by SDL_Renderer.
#include <SDL.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/letter_box.h"

namespace bloom {
namespace {

class SdlWindowDisplay final : public Display {
 public:
  SdlWindowDisplay(const WindowOptions& options) : width_(options.width), height_(options.height) {}

  ~SdlWindowDisplay() override {
    SDL_DelEventWatch(&SdlWindowDisplay::WatchEvents, this);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("cannot start SDL video");
    videoStarted_ = true;
    const WindowPlacement opening = OpeningPlacement(options);
    fullscreen_ = opening.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow(options.title.c_str(), opening.x, opening.y, opening.width, opening.height, flags);
    if (!window_) return Fail("cannot open a window");
    windowed_ = CurrentWindowed();
    if (fullscreen_) {
      // A full-screen window reports the screen's size and corner, not where it goes back to.
      windowed_.width = opening.width;
      windowed_.height = opening.height;
      if (options.placement) {
        windowed_.x = opening.x;
        windowed_.y = opening.y;
      }
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer_) {
      log::Warning(std::string("display: no GPU renderer (") + SDL_GetError() +
                   "), using the software renderer");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) return Fail("cannot create a renderer");
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture_) return Fail("cannot create the screen texture");
    // The screen picture is opaque: its alpha is not blended with the bars.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_AddEventWatch(&SdlWindowDisplay::WatchEvents, this);
    return true;
  }

  int width() const override { return width_; }
  int height() const override { return height_; }
  bool headless() const override { return false; }
  bool fullscreen() const override { return fullscreen_; }

  std::optional<WindowPlacement> placement() const override {
    if (!fullscreen_) windowed_ = CurrentWindowed();
    WindowPlacement p = windowed_;
    p.fullscreen = fullscreen_;
    return p;
  }

  std::vector<FocusEvent> TakeFocusEvents() override { return std::exchange(focusEvents_, {}); }

  void ToggleFullscreen() override {
    // Full screen covers the windowed size and position: keep them for leaving it and for next time.
    if (!fullscreen_) windowed_ = CurrentWindowed();
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      log::Warning(std::string("display: cannot switch fullscreen: ") + SDL_GetError());
      fullscreen_ = !fullscreen_;
      return;
    }
    // Without a window manager nothing puts the window back where it was.
    if (!fullscreen_) {
      SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
  }

  void Present(const PixelSurface& frame) override {
    Upload(frame);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const WindowRect drawn = LetterBox(outW, outH, width_, height_);
    const SDL_Rect box{drawn.x, drawn.y, drawn.width, drawn.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &box);
    SDL_RenderPresent(renderer_);
  }

  Vec2 WindowToScreen(Vec2 window) const override {
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    return LetterBoxedWindowToScreen(window, winW, winH, width_, height_);
  }

 private:
  bool Fail(const char* what) {
    log::Error(std::string("display: ") + what + ": " + SDL_GetError());
    return false;
  }

  // The saved placement fitted onto today's screens, or the content's size centred.
  WindowPlacement OpeningPlacement(const WindowOptions& options) const {
    if (!options.placement)
      return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, options.fullscreen};
    return FitOnScreens(*options.placement, UsableScreens());
  }

  static std::vector<WindowRect> UsableScreens() {
    std::vector<WindowRect> screens;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
      SDL_Rect r{};
      if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
      if (r.w > 0 && r.h > 0) screens.push_back({r.x, r.y, r.w, r.h});
    }
    return screens;
  }

  WindowPlacement CurrentWindowed() const {
    WindowPlacement p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    return p;
  }

  // Rows of the picture go bottom-up, the texture's top-down.
  void Upload(const PixelSurface& frame) {
    if (frame.width() != width_ || frame.height() != height_) {
      log::Error("display: frame of " + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
                 " does not match the screen");
      return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * sizeof(Rgba8);
    for (int y = 0; y < height_; ++y)
      std::memcpy(static_cast<Uint8*>(pixels) + static_cast<std::size_t>(y) * pitch,
                  frame.row(height_ - 1 - y).data(), rowBytes);
    SDL_UnlockTexture(texture_);
  }

  // Whoever polls the events, focus and minimise changes are kept for
  // TakeFocusEvents. Keys are not the display's business: the app maps F11.
  static int WatchEvents(void* self, SDL_Event* event) {
    auto* display = static_cast<SdlWindowDisplay*>(self);
    // The game has one window: every window event is about it.
    if (event->type == SDL_WINDOWEVENT) display->NoteWindowEvent(event->window.event);
    return 0;
  }

  void NoteWindowEvent(Uint8 what) {
    switch (what) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focusEvents_.push_back(FocusEvent::FocusLost);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusEvents_.push_back(FocusEvent::FocusGained);
        break;
      // A hidden window (unmapped, or on another desktop) is as good as minimised.
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        focusEvents_.push_back(FocusEvent::Minimised);
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN:
        focusEvents_.push_back(FocusEvent::Restored);
        break;
      default:
        break;
    }
  }

  int width_;
  int height_;
  bool videoStarted_ = false;
  bool fullscreen_ = false;
  mutable WindowPlacement windowed_;  // the last windowed size and position
  std::vector<FocusEvent> focusEvents_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace

std::unique_ptr<Display> CreateWindowDisplay(const WindowOptions& options) {
  if (options.width <= 0 || options.height <= 0) {
    log::Error("display: the screen size must be positive");
    return nullptr;
  }
  auto display = std::make_unique<SdlWindowDisplay>(options);
  if (!display->Open(options)) return nullptr;
  return display;
}

}  // namespace bloom

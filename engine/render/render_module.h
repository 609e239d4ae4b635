#pragma once
// The render module: once a frame, every enabled camera with a target renders
// (by depth, then hierarchy order), then the cameras without one render into
// the screen picture (by depth; normally just the main camera), then the
// screen overlays draw, and the display shows the picture. All drawing runs
// on the CPU and gives the same pixels on every machine.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/display.h"
#include "engine/render/raster_surface.h"

namespace bloom {

class RenderModule : public EngineModule {
 public:
  // Sets the screen size (Screen) to the display's.
  explicit RenderModule(std::unique_ptr<Display> display);

  void Render() override;

  // Headless runs that show nothing skip the screen: cameras with a target
  // (whose passes change the game) still render every frame.
  void SetScreenDrawing(bool draw) { drawScreen_ = draw; }
  // Draws the screen cameras and overlays now, into lastFrame(), without showing it.
  void RenderScreenNow();

  Display& display() { return *display_; }
  // The screen picture of the last rendered frame (opaque, rows bottom-up).
  const PixelSurface& lastFrame() const { return screen_; }
  std::int64_t framesRendered() const { return framesRendered_; }
  // Saves the last frame as PNG; false (logged) when it cannot be written.
  bool SaveScreenshot(const std::string& path) const;
  void ToggleFullscreen() { display_->ToggleFullscreen(); }

 private:
  void RenderTargets();
  void DrawOverlays();
  bool drawScreen_ = true;

  std::unique_ptr<Display> display_;
  PixelSurface screen_;
  std::int64_t framesRendered_ = 0;
};

}  // namespace bloom

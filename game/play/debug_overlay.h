#pragma once
// The debug overlay (F3, or --debug-overlay): frame time, the number of water
// particles, the pointer's world position, a grid one world unit apart and
// the collider outlines of the level's ground, drawn over the finished frame
// in screen pixels.

#include "engine/render/screen_overlay.h"

namespace game {

class DebugOverlay : public bloom::ScreenOverlay {
 public:
  bool visible = false;

  void Awake() override;
  void Update() override;
  void DrawOverlay(bloom::RenderContext& context) override;
  void Reflect(bloom::Reflector& r) override;

 private:
  double lastRealTime_ = -1;
  float smoothedFrameMs_ = 0;
};

}  // namespace game

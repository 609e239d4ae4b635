#pragma once
// Drawing on top of the finished screen picture, in screen pixels: (0, 0) is
// the lower-left corner, one unit is one pixel. The render module calls every
// enabled overlay after the screen cameras, in increasing overlayOrder
// (hierarchy order among equals). User interfaces draw here.

#include <vector>

#include "engine/core/component.h"

namespace bloom {

class RenderContext;

class ScreenOverlay : public Component {
 public:
  int overlayOrder = 0;
  // The drawing matrix is the identity and no pass is set.
  virtual void DrawOverlay(RenderContext& context) = 0;

  // The overlays enabled on active objects, in drawing order.
  static std::vector<ScreenOverlay*> EnabledInOrder();

 private:
  void JoinEnabledList() final;
  bool listed_ = false;
};

}  // namespace bloom

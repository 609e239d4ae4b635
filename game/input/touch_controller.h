#pragma once
// Cuts the pointer's path into stroke segments and publishes each as
// SignalTouch: a zero-length segment where the press starts, then a segment
// each time the pointer has moved more than shiftStep along x or along y
// since the end of the last one. What is left of the path at the release,
// shorter than the step, stays uncut.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/inject/injection.h"

namespace game {

struct InputDownSignal;
struct InputMoveSignal;
struct InputUpSignal;

class TouchController : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  // World distance along one axis that a move must exceed to cut a segment.
  float shiftStep = 0.3f;

  void OnInputDownSignal(const InputDownSignal& signal);
  void OnInputMoveSignal(const InputMoveSignal& signal);
  void OnInputUpSignal(const InputUpSignal& signal);

  // Start of the segment being drawn: the press point or the last segment's end.
  bloom::Vec2 lastPosition() const { return lastPosition_; }

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  void PublishSegment(bloom::Vec2 from, bloom::Vec2 to);

  bloom::Vec2 lastPosition_{};
};

}  // namespace game

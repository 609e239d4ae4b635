/*
 * Turns pointer signals into SignalTouch segments on the same bus. The three handlers share
 * lastPosition_: a press sets it, a long enough move publishes from it and advances it, and a
 * release overwrites it.
 */
#include "game/input/touch_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "game/play/signals.h"

namespace game {

void TouchController::Reflect(bloom::Reflector& r) { r("shiftStep", shiftStep); }

void TouchController::Start() {
  if (!signalBus) {
    bloom::log::Error("TouchController: the scene has no signal bus (is a GameInstaller in the scene?)");
    return;
  }
  signalBus->Subscribe<InputDownSignal>(*this, [this](const InputDownSignal& s) { OnInputDownSignal(s); });
  signalBus->Subscribe<InputUpSignal>(*this, [this](const InputUpSignal& s) { OnInputUpSignal(s); });
  signalBus->Subscribe<InputMoveSignal>(*this, [this](const InputMoveSignal& s) { OnInputMoveSignal(s); });
}

void TouchController::OnInputDownSignal(const InputDownSignal& signal) {
  lastPosition_ = signal.position;
  // A press cuts at once, even if the pointer never moves.
  PublishSegment(signal.position, signal.position);
}

void TouchController::OnInputMoveSignal(const InputMoveSignal& signal) {
  // Measured from the last cut, not the last signal, so small moves add up. With a step of 0.3, a
  // shift of (0.25, 0.25) cuts nothing although it is about 0.35 long.
  const bloom::Vec2 shift = signal.position - lastPosition_;
  // Per axis, not the length: a diagonal move goes further before it cuts.
  if (std::fabs(shift.x) <= shiftStep && std::fabs(shift.y) <= shiftStep) return;
  // Publish before advancing, or the segment would have zero length.
  PublishSegment(lastPosition_, signal.position);
  lastPosition_ = signal.position;
}

void TouchController::OnInputUpSignal(const InputUpSignal& signal) { lastPosition_ = signal.position; }

void TouchController::PublishSegment(bloom::Vec2 from, bloom::Vec2 to) {
  if (signalBus) signalBus->Fire(SignalTouch{from, to});
}

}  // namespace game

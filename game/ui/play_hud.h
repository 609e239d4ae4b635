#pragma once
// The play scene's status pieces: the level's name in the top bar, the
// flower meter, the reason of a restart for lost water, and the restart
// button's pulse when the level has come to a standstill.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/inject/injection.h"
#include "engine/tween/tween.h"

namespace bloom {
class TextLabel;
}

namespace game {

// Writes "Level N" (the level being played) into the text label on its object.
class LevelTitle : public bloom::Component {
 public:
  void Start() override;
};

// Shows "open/total" flowers of the level (as the game controller counted
// them) in the text label on its object.
class FlowerMeter : public bloom::Component {
 public:
  void Update() override;

 private:
  bloom::Handle<bloom::TextLabel> label_;
};

// Shows `notice` when the level restarts because too much water was lost.
class LossNotice : public bloom::Component {
 public:
  bloom::Handle<bloom::GameObject> notice;

  void Start() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  bool shown_ = false;
};

// Pulses its object (the restart button) while no drop has arrived for
// `idleSeconds` and no water moves, until a drop arrives or the level ends.
class RestartHint : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  float idleSeconds = 10;
  float pulseScale = 1.15f;
  // Water slower than this (world units a second) counts as still.
  float stillSpeed = 0.05f;

  void Start() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;
  bool pulsing() const { return pulsing_; }

 private:
  void Pulse(bool grow);
  void StopPulse();
  double lastDrop_ = 0;
  bool pulsing_ = false;
};

// Whether no water particle of the scene moves faster than `speed`.
bool WaterIsStill(float speed);

}  // namespace game

#pragma once
// The start screen's buttons and the level selection's progress label.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "game/ui/button_click.h"

namespace game {

// Plays the level last started; its label reads "(Level N)".
class StartPlayButton : public bloom::Component {
 public:
  bloom::Handle<bloom::TextLabel> playLevelText;

  void OnButtonClick();
  void Start() override;
  void Reflect(bloom::Reflector& r) override;
};

// Opens the level selection.
class LevelsButton : public bloom::Component {
 public:
  void OnButton();
};

// "Level 3/40": solved levels of the pack and its length.
class LevelsProgress : public bloom::Component {
 public:
  bloom::Handle<bloom::TextLabel> progressText;

  void Start() override;
  void Reflect(bloom::Reflector& r) override;
};

// Deletes every stored key, after the player confirmed it in `confirmDialog`
// (its yes button calls OnConfirm, its no button OnCancel). Without a dialog
// a second press within confirmSeconds confirms. The progress in memory
// stays as it is until the game starts again. It plays no sound. While the
// question is open, Esc answers no (and the screen's other keys wait).
class ResetData : public ButtonClick {
 public:
  bloom::Handle<bloom::GameObject> confirmDialog;
  // Shown for a few seconds after the reset (optional).
  bloom::Handle<bloom::GameObject> doneNotice;
  float confirmSeconds = 3;

  void OnButtonClick() override;
  void OnConfirm();
  void OnCancel();
  // The reset itself: every stored key deleted.
  static void DeleteEverything();
  // Whether a live reset button's question is on screen (or was answered
  // with Esc this frame, whichever component's frame step runs first).
  static bool Asking();

  void Start() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  bloom::Routine coNotice();
  double firstPress_ = -1;
  std::int64_t escapedFrame_ = -1;
};

}  // namespace game

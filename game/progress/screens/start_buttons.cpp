/*
 * Connects the menu buttons and labels to the saved progress, the scene loader and the store.
 * Labels are filled once, in Start, and do not follow later changes. The reset is the only part
 * with state: a press either opens the dialog or arms a timed second press, and both ways lead
 * through OnConfirm to DeleteEverything. ScrollMenu polls Asking each frame to learn whether its
 * keys must wait.
 */
#include "game/progress/screens/start_buttons.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "game/play/level_session.h"
#include "game/progress/player_data.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {

// The label found on the owner is written back into the caller's handle, so later calls skip the
// search. The result can still be null, which the callers test.
bloom::TextLabel* LabelOr(bloom::Handle<bloom::TextLabel>& label, const bloom::Component& owner) {
  if (!label) label = bloom::Handle<bloom::TextLabel>(owner.gameObject().GetComponent<bloom::TextLabel>());
  return label.get();
}

constexpr float kNoticeSeconds = 3;

}  // namespace

void StartPlayButton::Start() {
  if (bloom::TextLabel* label = LabelOr(playLevelText, *this))
    label->SetText("(Level " + std::to_string(PlayerData::LastPlayedLevel()) + ")");
}

void StartPlayButton::OnButtonClick() {
  LevelSession::Reset();  // the run's report follows the player into the level
  bloom::Engine::Current().LoadScene("PlayScene");
  SoundManager::Button();
}

void StartPlayButton::Reflect(bloom::Reflector& r) { r("playLevelText", playLevelText); }

void LevelsButton::OnButton() {
  SoundManager::Button();
  bloom::Engine::Current().LoadScene("LevelsScene");
}

void LevelsProgress::Start() {
  if (bloom::TextLabel* label = LabelOr(progressText, *this))
    label->SetText("Level " + std::to_string(PlayerData::CompletedLevels()) + "/" +
                   std::to_string(PlayerData::LevelsCount()));
}

void LevelsProgress::Reflect(bloom::Reflector& r) { r("progressText", progressText); }

void ResetData::Start() {
  ButtonClick::Start();
  if (bloom::GameObject* dialog = confirmDialog.get()) dialog->SetActive(false);
  if (bloom::GameObject* notice = doneNotice.get()) notice->SetActive(false);
}

void ResetData::OnButtonClick() {
  if (bloom::GameObject* dialog = confirmDialog.get()) {
    dialog->SetActive(true);
    return;
  }
  const double now = bloom::Time::time();
  // A negative firstPress_ means no press is waiting. With confirmSeconds 3, presses at 10 and
  // 12.5 confirm; presses at 10 and 14 do not, and the one at 14 becomes the new first press.
  if (firstPress_ >= 0 && now - firstPress_ <= confirmSeconds) {
    // Disarmed before the reset, so a quick third press starts a new question instead of
    // confirming again.
    firstPress_ = -1;
    OnConfirm();
    return;
  }
  firstPress_ = now;
}

void ResetData::OnConfirm() {
  // The dialog is absent when a second press confirmed, hence the test.
  if (bloom::GameObject* dialog = confirmDialog.get()) dialog->SetActive(false);
  DeleteEverything();
  if (doneNotice) StartRoutine(coNotice());
}

void ResetData::OnCancel() {
  SoundManager::Button();
  if (bloom::GameObject* dialog = confirmDialog.get()) dialog->SetActive(false);
}

// The frame comparison covers the time just after Esc: OnCancel has already hidden the dialog, yet
// a ScrollMenu updated later in that frame still sees the same key press and would otherwise leave
// the screen.
bool ResetData::Asking() {
  for (const ResetData* reset : bloom::Engine::Current().FindObjectsOfType<ResetData>())
    if ((reset->confirmDialog && reset->confirmDialog->activeSelf()) ||
        reset->escapedFrame_ == bloom::Time::frameCount())
      return true;
  return false;
}

void ResetData::Update() {
  if (confirmDialog && confirmDialog->activeSelf() && bloom::CurrentInput().KeyPressed(bloom::Key::Escape)) {
    escapedFrame_ = bloom::Time::frameCount();
    OnCancel();
  }
}

void ResetData::DeleteEverything() {
  bloom::Store::Current().DeleteAll();
  bloom::log::Info("reset: every stored key deleted");
}

bloom::Routine ResetData::coNotice() {
  doneNotice->SetActive(true);
  // The notice can be destroyed during the wait, so its handle is tested again afterwards.
  co_await bloom::WaitSeconds(kNoticeSeconds);
  if (doneNotice) doneNotice->SetActive(false);
}

void ResetData::Reflect(bloom::Reflector& r) {
  r("confirmDialog", confirmDialog);
  r("doneNotice", doneNotice);
  r("confirmSeconds", confirmSeconds);
}

}  // namespace game

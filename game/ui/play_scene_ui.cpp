/*
 * Turns top-bar clicks and key presses into scene changes, each with the click sound. Update polls
 * the keys every frame, and R shares the restart button's handler.
 */
#include "game/ui/play_scene_ui.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/services/analytics_controller.h"
#include "game/ui/scene_change.h"
#include "game/ui/sound_manager.h"
#include "game/ui/win_dialog.h"

namespace game {

void PlaySceneUI::OnRestartButton() {
  SoundManager::Button();
  // Analytics is optional: without an instance the restart goes ahead unreported.
  if (AnalyticsController* analytics = AnalyticsController::instance.get()) analytics->OnLevelRestart();
  bloom::Engine::Current().LoadScene("PlayScene");
}

void PlaySceneUI::OnHomeButton() {
  SoundManager::Button();
  LoadSceneIfPresent("StartScene");
}

void PlaySceneUI::Update() {
  const bloom::InputState& input = bloom::CurrentInput();
  if (input.KeyPressed(bloom::Key::R)) OnRestartButton();
  // Esc is one step back: to the level selection.
  if (input.KeyPressed(bloom::Key::Escape)) {
    SoundManager::Button();
    LoadSceneIfPresent("LevelsScene");
  }
  const WinDialog* dialog = WinDialog::instance();
  // The right arrow works like N. Both need a win dialog that is shown, so neither key skips a
  // level still in play.
  if ((input.KeyPressed(bloom::Key::N) || input.KeyPressed(bloom::Key::Right)) && dialog && dialog->shown()) {
    SoundManager::Button();
    GoToNextLevel();
  }
}

}  // namespace game

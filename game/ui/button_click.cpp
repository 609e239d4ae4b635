/*
 * Start hooks the virtual OnButtonClick to the button on the same object, so a derived class only
 * overrides that method. Each handler here plays the click sound first and then asks for a scene
 * change.
 */
#include "game/ui/button_click.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/ui/scene_change.h"
#include "game/ui/sound_manager.h"
#include "game/ui/win_dialog.h"

namespace game {
namespace {
constexpr float kRateDelay = 0.5f;
}

void ButtonClick::Start() {
  button_ = bloom::Handle<bloom::Button>(gameObject().GetComponent<bloom::Button>());
  if (!button_) {
    bloom::log::Warning("'" + gameObject().path() + "' has a button handler but no Button");
    return;
  }
  button_->onClick.AddListener([this] { OnButtonClick(); }, this);
}

void HomeButtonPlayScene::OnButtonClick() {
  SoundManager::Button();
  LoadSceneIfPresent("LevelsScene");
}

void RestartButtonPlayScene::OnButtonClick() {
  SoundManager::Button();
  bloom::Engine::Current().LoadScene("PlayScene");
}

void NextButtonPlayScene::OnButtonClick() {
  SoundManager::Button();
  GoToNextLevel();
}

// The half-second wait runs whether or not a win dialog exists to hide; nothing follows it, so a
// caller can await the routine as a delay.
bloom::Routine NextButtonPlayScene::coRate() {
  if (WinDialog* dialog = WinDialog::instance()) dialog->Show(false);
  co_await bloom::WaitSeconds(kRateDelay);
}

}  // namespace game

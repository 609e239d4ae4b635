/*
 * Puts the play scene's dialogs, buttons, meters and notices in the component registry under text
 * names, together with two button methods of PlaySceneUI.
 */
#include "game/ui/ui_registration.h"

#include "engine/core/registry.h"
#include "game/ui/button_click.h"
#include "game/ui/dialog.h"
#include "game/ui/fade_scene.h"
#include "game/ui/help_animation.h"
#include "game/ui/play_hud.h"
#include "game/ui/play_scene_ui.h"
#include "game/ui/stars_panel.h"
#include "game/ui/time_popup.h"
#include "game/ui/win_dialog.h"

namespace game {

void RegisterGameUiComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  // The string is a key of its own: renaming the C++ class does not change it, and changing it
  // breaks whatever looks the kind up by the old name.
  registry.Register<Dialog>("Dialog");
  registry.Register<FadeScene>("FadeScene");
  registry.Register<TimePopup>("TimePopup");
  registry.Register<WinDialog>("WinDialog");
  registry.Register<StarsPanel>("StarsPanel");
  registry.Register<HomeButtonPlayScene>("HomeButtonPlayScene");
  registry.Register<RestartButtonPlayScene>("RestartButtonPlayScene");
  registry.Register<NextButtonPlayScene>("NextButtonPlayScene");
  registry.Register<PlaySceneUI>("PlaySceneUI");
  // Scenes bind to these two methods by the string, so it has to stay the same even if the method
  // is renamed.
  registry.RegisterMethod("OnRestartButton", &PlaySceneUI::OnRestartButton);
  registry.RegisterMethod("OnHomeButton", &PlaySceneUI::OnHomeButton);
  registry.Register<HelpAnimation>("HelpAnimation");
  registry.Register<LevelTitle>("LevelTitle");
  registry.Register<FlowerMeter>("FlowerMeter");
  registry.Register<LossNotice>("LossNotice");
  registry.Register<RestartHint>("RestartHint");
}

}  // namespace game

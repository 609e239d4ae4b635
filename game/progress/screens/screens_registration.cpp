/*
 * Fills the component registry in one pass: each kind is registered under a string name, followed
 * by those of its methods that are callable by name. The strings stand apart from the C++
 * identifiers, so a renamed class or method keeps its binding only while its string stays
 * unchanged.
 */
#include "game/progress/screens/screens_registration.h"

#include "engine/core/registry.h"
#include "game/progress/screens/levels_ui.h"
#include "game/progress/screens/menu_points.h"
#include "game/progress/screens/scroll_menu.h"
#include "game/progress/screens/start_buttons.h"

namespace game {

void RegisterScreenComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  registry.Register<ScrollMenu>("ScrollMenu");
  // The member pointer's type already carries the class, so the call passes only the method's
  // name.
  registry.RegisterMethod("OnButtonLeft", &ScrollMenu::OnButtonLeft);
  registry.RegisterMethod("OnButtonRight", &ScrollMenu::OnButtonRight);
  registry.RegisterMethod("OnButtonBack", &ScrollMenu::OnButtonBack);
  registry.Register<MenuPoints>("MenuPoints");
  registry.Register<PointMenu>("PointMenu");
  registry.RegisterMethod("OnClick", &PointMenu::OnClick);
  registry.Register<LevelsScreens>("LevelsScreens");
  registry.Register<LevelsUI>("LevelsUI");
  registry.RegisterMethod("OnLevel", &LevelsUI::OnLevel);
  registry.Register<StarsLevel>("StarsLevel");
  registry.Register<StartPlayButton>("StartPlayButton");
  registry.RegisterMethod("OnButtonClick", &StartPlayButton::OnButtonClick);
  registry.Register<LevelsButton>("LevelsButton");
  registry.RegisterMethod("OnButton", &LevelsButton::OnButton);
  // No method is bound here because the label fills itself in Start.
  registry.Register<LevelsProgress>("LevelsProgress");
  registry.Register<ResetData>("ResetData");
  registry.RegisterMethod("OnConfirm", &ResetData::OnConfirm);
  registry.RegisterMethod("OnCancel", &ResetData::OnCancel);
}

}  // namespace game

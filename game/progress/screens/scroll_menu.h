#pragma once
// The level selection's paging: the scroll view's content holds the sheets
// (pages of level buttons) side by side; after a drag, an arrow or a dot
// click the view glides to a sheet and rests on it. Opens on the sheet of
// the level last started. Keys in the window: Esc goes back to the start
// screen, the arrow keys page.

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "game/play/singleton.h"

namespace game {

class MenuPoints;

class ScrollMenu : public Singleton<ScrollMenu> {
 public:
  // Replaced before the first frame by the number of sheets in menuContainer.
  int countMenu = 5;
  bloom::Handle<bloom::Button> buttonLeft;
  bloom::Handle<bloom::Button> buttonRight;
  bloom::Handle<bloom::GameObject> menuContainer;
  // Normalised distance between neighbouring sheets: 1 / (countMenu - 1).
  float menuStep = 1;
  bloom::Handle<MenuPoints> mpoints;  // optional
  int levlesPerSheet = 20;

  bloom::ScrollRect* scroll() const { return scroll_.get(); }

  // Bound to the scroll view's drag start (true) and end (false).
  void OnDrag(bool isDrag);
  void OnButtonLeft();
  void OnButtonRight();
  void OnButtonBack();
  // Glides to the sheet without stopping the glides under way.
  void SetPosition(int step);

  // Brings the view to sheet `step`: at once, or easing there in about a second.
  bloom::Routine GotoFixPosition(int step, bool isMove = true);
  // The arrows' interactable states and the dots for sheet `step`.
  void UpdateButtons(int step);
  // The sheet nearest to the current scroll position.
  int GetStepByPos() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  void ShowLastOpenedLevel();
  bloom::Handle<bloom::ScrollRect> scroll_;
};

}  // namespace game

/*
 * Moves a horizontal scroll view between equally spaced sheets by turning a sheet index into a
 * normalised position and back. Start measures the spacing and jumps to the sheet of the last
 * opened level. After that, drags, arrows, keys and dots all end in GotoFixPosition, which updates
 * the arrows and dots first and then moves the view. The position itself is the only record of the
 * current sheet, and GetStepByPos reads it back when needed.
 */
#include "game/progress/screens/scroll_menu.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"
#include "game/progress/screens/menu_points.h"
#include "game/progress/screens/start_buttons.h"
#include "game/ui/sound_manager.h"

namespace game {

// This precedes Start, where ShowLastOpenedLevel reads the current pack.
void ScrollMenu::Awake() { GameManager::OnPack(0); }

void ScrollMenu::Start() {
  scroll_ = bloom::Handle<bloom::ScrollRect>(gameObject().GetComponent<bloom::ScrollRect>());
  // Without a container the configured countMenu stays in force.
  if (menuContainer) countMenu = static_cast<int>(menuContainer->children().size());
  // One sheet has no neighbour: the step stays 1 rather than dividing by zero.
  menuStep = countMenu > 1 ? 1.0f / static_cast<float>(countMenu - 1) : 1.0f;
  if (scroll_) {
    scroll_->SetHorizontalNormalizedPosition(0);
    scroll_->onBeginDrag.AddListener([this] { OnDrag(true); }, this);
    scroll_->onEndDrag.AddListener([this] { OnDrag(false); }, this);
  }
  UpdateButtons(0);
  ShowLastOpenedLevel();
}

void ScrollMenu::ShowLastOpenedLevel() {
  const LevelsPackManager* pack = GameManager::curLevelsPack();
  const int last = pack ? pack->GetLastOpenedLevel() : 1;
  // The lower bound of 1 prevents a division by zero. Levels count from 1: with 20 a sheet, level
  // 20 gives sheet 0 and level 21 gives sheet 1.
  const int perSheet = std::max(1, levlesPerSheet);
  // A stored pointer past the pack still opens on a sheet that exists.
  const int sheet = std::clamp((last - 1) / perSheet, 0, std::max(0, countMenu - 1));
  StartRoutine(GotoFixPosition(sheet, false));
}

int ScrollMenu::GetStepByPos() const {
  const float p = scroll_ ? scroll_->horizontalNormalizedPosition() : 0;
  // With 5 sheets menuStep is 0.25. At p = 0.4, b is 1 and base 0.25; 0.4 lies past the midpoint
  // 0.375, so the result is sheet 2. At p = 0.3 it stays 1.
  const int b = static_cast<int>(p / menuStep);  // truncated toward zero
  const float base = static_cast<float>(b) * menuStep;
  if (p > base + menuStep * 0.5f) return b < countMenu - 1 ? b + 1 : b;
  if (p < base - menuStep * 0.5f && b > 0) return b - 1;
  return b;
}

void ScrollMenu::UpdateButtons(int step) {
  if (buttonLeft) buttonLeft->interactable = step != 0;
  // On a single sheet the right arrow stays interactable, and OnButtonRight's own bound check ends
  // the press.
  if (buttonRight) buttonRight->interactable = step == 0 || step + 1 != countMenu;
  if (MenuPoints* points = mpoints.get()) points->UpdateView(step);
}

bloom::Routine ScrollMenu::GotoFixPosition(int step, bool isMove) {
  bloom::log::Info("GotoFixPosition");
  const float target = static_cast<float>(step) * menuStep;
  UpdateButtons(step);
  if (!scroll_) co_return;
  if (!isMove) {
    scroll_->SetHorizontalNormalizedPosition(target);
    co_return;
  }
  // Each frame covers a growing share of what is left; exact after a second.
  float t = 0;
  while (true) {
    const float now = scroll_->horizontalNormalizedPosition();
    // The share t starts at 0, so the first pass does not move the view. From 0 to 1 with frames
    // of 0.1 s, the next positions are 0.1 and then 0.1 + 0.9 * 0.2 = 0.28.
    scroll_->SetHorizontalNormalizedPosition(now + (target - now) * std::min(t, 1.0f));
    t += bloom::Time::deltaTime();
    co_await bloom::NextFrame();
    // The scroll view may have gone while the routine was suspended, so the handle is tested again
    // before use.
    if (!scroll_) co_return;
    if (t >= 1) {
      scroll_->SetHorizontalNormalizedPosition(target);
      co_return;
    }
  }
}

void ScrollMenu::OnDrag(bool isDrag) {
  if (isDrag) {
    // A glide still running would keep writing the position against the player's drag.
    StopAllRoutines();
    return;
  }
  StartRoutine(GotoFixPosition(GetStepByPos(), true));
}

void ScrollMenu::OnButtonLeft() {
  // The count starts from the sheet nearest to the view now, not from the target of a running
  // glide. On the first sheet the press returns before it stops a glide or plays a sound.
  const int s = GetStepByPos();
  if (s <= 0) return;
  StopAllRoutines();
  StartRoutine(GotoFixPosition(s - 1, true));
  SoundManager::Button();
}

void ScrollMenu::OnButtonRight() {
  const int s = GetStepByPos();
  if (s >= countMenu - 1) return;
  // Stopping first leaves one glide writing the position; two with different targets would pull
  // against each other.
  StopAllRoutines();
  StartRoutine(GotoFixPosition(s + 1, true));
  SoundManager::Button();
}

void ScrollMenu::OnButtonBack() {
  SoundManager::Button();
  bloom::Engine::Current().LoadScene("StartScene");
}

void ScrollMenu::SetPosition(int step) { StartRoutine(GotoFixPosition(step, true)); }

void ScrollMenu::Update() {
  const bloom::InputState& input = bloom::CurrentInput();
  // An open question keeps the screen's keys (its own Esc answers it).
  if (ResetData::Asking()) return;
  if (input.KeyPressed(bloom::Key::Escape)) OnButtonBack();
  if (input.KeyPressed(bloom::Key::Left)) OnButtonLeft();
  if (input.KeyPressed(bloom::Key::Right)) OnButtonRight();
}

void ScrollMenu::Reflect(bloom::Reflector& r) {
  r("countMenu", countMenu);
  r("buttonLeft", buttonLeft);
  r("buttonRight", buttonRight);
  r("menuContainer", menuContainer);
  // A value loaded here does not last, since Start recomputes it from countMenu.
  r("menuStep", menuStep);
  r("mpoints", mpoints);
  r("levlesPerSheet", levlesPerSheet);
}

}  // namespace game

/*
 * Runs the level-complete dialog: Show writes the title from the last played level, forwards the
 * request to the Dialog on the same object and starts the delayed star award.
 */
#include "game/ui/win_dialog.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "game/progress/player_data.h"
#include "game/ui/dialog.h"
#include "game/ui/stars_panel.h"

namespace game {
namespace {
constexpr float kStarsDelay = 1;
}

std::string WinDialog::Title(int level) { return "Solved Level " + std::to_string(level) + "!"; }

void WinDialog::Start() {
  if (!dialog_) dialog_ = bloom::Handle<Dialog>(gameObject().GetComponent<Dialog>());
}

void WinDialog::Show(bool isShow) {
  // Stays true once set: a later Show(false) does not clear it.
  if (isShow) shown_ = true;
  if (bloom::TextLabel* title = nameDialog.get()) title->SetText(Title(PlayerData::LastPlayedLevel()));
  // Repeats the lookup from Start, for a Show that comes before Start has run.
  if (!dialog_) dialog_ = bloom::Handle<Dialog>(gameObject().GetComponent<Dialog>());
  if (Dialog* dialog = dialog_.get()) dialog->Show(isShow);
  StartRoutine(coWinShow());
}

bloom::Routine WinDialog::coWinShow() {
  co_await bloom::WaitSeconds(kStarsDelay);
  if (StarsPanel* stars = starsPanel.get()) stars->Show();
}

void WinDialog::Reflect(bloom::Reflector& r) {
  r("nameDialog", nameDialog);
  r("starsPanel", starsPanel);
}

}  // namespace game

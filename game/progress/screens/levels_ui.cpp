/*
 * Shows each level button according to the current pack's record and starts the chosen level.
 * LevelsScreens numbers the buttons, and UpdateView uses that number to look up access and stars,
 * so the number has to be set first. The choice reaches the play scene through the pack's stored
 * curLocalLevel.
 */
#include "game/progress/screens/levels_ui.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/play/level_pointers.h"
#include "game/play/level_session.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"
#include "game/progress/screens/hierarchy.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {

// A handle without an object is skipped, so a button may lack any of its icons.
void Show(const bloom::Handle<bloom::GameObject>& object, bool shown) {
  if (bloom::GameObject* o = object.get()) o->SetActive(shown);
}

// The level's access as the button shows it: a level the content does not
// hold yet is locked whatever the store says.
LevelAccessType AccessShown(int level) {
  const LevelsPackManager* pack = GameManager::curLevelsPack();
  if (!pack) return LevelAccessType::close;
  const LevelAccessType stored = pack->GetLevelAccess(level);
  return LevelExists(level) ? stored : LevelAccessType::close;
}

}  // namespace

void StarsLevel::SetStars(int count) {
  // With a count of 2, the stars at index 0 and 1 show and the rest hide; a count beyond the row
  // shows them all.
  for (size_t i = 0; i < yellowStars.size(); ++i) Show(yellowStars[i], static_cast<int>(i) < count);
}

void StarsLevel::Reflect(bloom::Reflector& r) { r("yellowStars", yellowStars); }

void LevelsUI::setLevelNumber(int number) {
  _levelNumber = number;
  // The search includes inactive objects, so a label that is switched off still gets its text.
  // Icons and stars are not refreshed here; that takes UpdateView.
  if (auto* label = FindInHierarchy<bloom::TextLabel>(gameObject())) label->SetText(std::to_string(number));
}

void LevelsUI::Start() { UpdateView(); }

void LevelsUI::UpdateView() {
  setLevelNumber(_levelNumber);
  auto* button = gameObject().GetComponent<bloom::Button>();
  auto interactable = [&](bool on) {
    if (button) button->interactable = on;
  };
  const LevelsPackManager* pack = GameManager::curLevelsPack();
  switch (AccessShown(_levelNumber)) {
    case LevelAccessType::done:
      Show(doneIco, true);
      interactable(true);
      Show(levelText, true);
      Show(lockIco, false);
      if (StarsLevel* row = stars.get()) {
        row->gameObject().SetActive(true);
        row->SetStars(pack ? pack->GetLevelStars(_levelNumber) : 0);
      }
      break;
    case LevelAccessType::open:
      Show(doneIco, false);
      Show(levelText, true);
      Show(lockIco, false);
      if (stars) stars->gameObject().SetActive(false);
      interactable(true);
      break;
    case LevelAccessType::close:
      if (stars) stars->gameObject().SetActive(false);
      Show(levelText, false);
      Show(doneIco, false);
      Show(lockIco, true);
      interactable(false);
      break;
    default:  // a damaged stored value: left as the scene holds it
      break;
  }
}

void LevelsUI::OnLevel() {
  LevelsPackManager* pack = GameManager::curLevelsPack();
  // Access is tested again here, so a call that does not come through the button's interactable
  // state cannot start a locked level.
  if (!pack || AccessShown(_levelNumber) == LevelAccessType::close) return;
  // Each setVal flushes, so both pointers are stored before the scene load is requested.
  pack->curLocalLevel.setVal(_levelNumber);
  pack->lastOpenedLevel.setVal(_levelNumber);
  LevelSession::Reset();  // the run's report follows the player into this level
  bloom::Engine::Current().LoadScene("PlayScene");
  SoundManager::Button();
}

void LevelsUI::Reflect(bloom::Reflector& r) {
  r("_levelNumber", _levelNumber);
  r("doneIco", doneIco);
  r("stars", stars);
  r("levelText", levelText);
  r("lockIco", lockIco);
}

void LevelsScreens::Awake() {
  std::vector<LevelsUI*> buttons;
  // Only active objects are collected, so a hidden button gets no number and leaves no gap: with
  // the second of three switched off, the other two become 1 and 2.
  CollectInHierarchy(gameObject(), buttons);
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setLevelNumber(static_cast<int>(i) + 1);
}

}  // namespace game

#include "game/ui/sound_button.h"

#include "engine/core/game_object.h"
#include "game/progress/player_data.h"

namespace game {

void SoundButton::Awake() { toggle = gameObject().GetComponent<bloom::Toggle>(); }

void SoundButton::Start() {
  if (!toggle) return;
  // Showing the stored state writes nothing; only the player's changes are stored.
  toggle->SetIsOnWithoutNotify(PlayerData::isSound().val());
  toggle->onValueChanged.AddListener([](bool on) { PlayerData::isSound().setVal(on); }, this);
}

}  // namespace game

/*
 * Puts the sound manager and the sound button in the component registry, each under a text name.
 */
#include "game/ui/sound_registration.h"

#include "engine/core/registry.h"
#include "game/ui/sound_button.h"
#include "game/ui/sound_manager.h"

namespace game {

void RegisterSoundComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  registry.Register<SoundManager>("SoundManager");
  registry.Register<SoundButton>("SoundButton");
}

}  // namespace game

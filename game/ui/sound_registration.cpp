#include "game/ui/sound_registration.h"

#include "engine/core/registry.h"
#include "game/ui/sound_manager.h"

namespace game {

void RegisterSoundComponents() { bloom::ComponentRegistry::Get().Register<SoundManager>("SoundManager"); }

}  // namespace game

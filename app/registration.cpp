/*
 * Calls the registration functions of the engine and the game, at most once for each Services
 * instance. The flag that remembers this lives in the current Services, not in a static, so a new
 * instance gets its kinds registered too. A Services must therefore be installed before the call.
 */
#include "app/registration.h"

#include "engine/audio/audio_registration.h"
#include "engine/core/services.h"
#include "engine/liquid/liquid_registration.h"
#include "engine/media/media_registration.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_registration.h"
#include "engine/ui/ui_registration.h"
#include "game/input/input_registration.h"
#include "game/play/play_registration.h"
#include "game/progress/screens/screens_registration.h"
#include "game/services/services_registration.h"
#include "game/terrain/terrain_registration.h"
#include "game/ui/sound_registration.h"
#include "game/ui/ui_registration.h"

namespace app {

namespace {

// Whether the current Services has every kind; kinds outlive Services::Reset.
struct Registered {
  // Must match what happens to the kinds: if the flag were cleared while they stayed, the next
  // call would register them again.
  static constexpr bool kKeptOnReset = true;
  bool done = false;
};

}  // namespace

void RegisterEverything() {
  // A reference into the Services' own slot, so setting it below is what later calls see.
  bool& done = bloom::Services::Current().Get<Registered>().done;
  if (done) return;
  done = true;
  bloom::RegisterRenderResources();
  bloom::RegisterRenderComponents();
  bloom::RegisterPhysicsComponents();
  bloom::RegisterLiquidComponents();
  bloom::RegisterMediaResources();
  bloom::RegisterMediaComponents();
  bloom::RegisterAudioResources();
  bloom::RegisterAudioComponents();
  bloom::RegisterUiComponents();
  game::RegisterPlayComponents();
  game::RegisterServiceComponents();
  game::RegisterTerrainComponents();
  game::RegisterInputComponents();
  game::RegisterSoundComponents();
  game::RegisterGameUiComponents();
  game::RegisterScreenComponents();
}

}  // namespace app

/*
 * Readies the scene's liquid spawners at start, making each dynamic before it spawns.
 */
#include "game/play/core.h"

#include "engine/core/engine.h"
#include "engine/liquid/liquid_spawner.h"

namespace game {

void Core::Start() {
  for (bloom::LiquidSpawner* spawner : bloom::Engine::Current().FindObjectsOfType<bloom::LiquidSpawner>()) {
    spawner->SetDynamic(true);
    spawner->Spawn();
  }
}

}  // namespace game

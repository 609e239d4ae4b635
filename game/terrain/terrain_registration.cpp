/*
 * Puts three terrain component classes into the engine's component registry, each under a string
 * equal to its class name. A changed string is a changed name for content.
 */
#include "game/terrain/terrain_registration.h"

#include "engine/core/registry.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/destruction2d_buffer.h"
#include "game/terrain/destruction2d_manager.h"

namespace game {

void RegisterTerrainComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  registry.Register<Destruction2D>("Destruction2D");
  registry.Register<Destruction2DManager>("Destruction2DManager");
  registry.Register<Destruction2DBuffer>("Destruction2DBuffer");
}

}  // namespace game

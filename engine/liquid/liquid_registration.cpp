/*
 * Enters the liquid component types in the shared registry, each under a string equal to its class
 * name but independent of it.
 */
#include "engine/liquid/liquid_registration.h"

#include "engine/core/registry.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/liquid/liquid_spawner.h"
#include "engine/liquid/metaball_renderer.h"

namespace bloom {

void RegisterLiquidComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<LiquidParticle>("LiquidParticle");
  registry.Register<LiquidSpawner>("LiquidSpawner");
  registry.Register<MetaballRenderer>("MetaballRenderer");
}

}  // namespace bloom

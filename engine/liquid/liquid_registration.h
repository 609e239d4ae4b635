#pragma once
// Registration of the liquid module's component kinds:
// "LiquidParticle", "LiquidSpawner", "MetaballRenderer".

namespace bloom {

void RegisterLiquidComponents();

}  // namespace bloom

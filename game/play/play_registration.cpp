/*
 * Ties the names used in content to the play component types, in one straight run without
 * branches. Two types also get a method bound to a name, and the level loader and particle effects
 * are registered along with them.
 */
#include "game/play/play_registration.h"

#include "engine/core/registry.h"
#include "engine/render/particle_effect.h"
#include "game/play/blossom_effect.h"
#include "game/play/core.h"
#include "game/play/debug_overlay.h"
#include "game/play/destroy_timer.h"
#include "game/play/game_controller.h"
#include "game/play/game_installer.h"
#include "game/play/level_loader.h"
#include "game/play/offside_sink.h"
#include "game/play/steam_object.h"
#include "game/play/steam_pool.h"
#include "game/play/stuck_watch.h"
#include "game/play/tree.h"
#include "game/play/water_sinks.h"

namespace game {

void RegisterPlayComponents() {
  bloom::ComponentRegistry& registry = bloom::ComponentRegistry::Get();
  // The string, not the C++ class name, is the key, so a class can be renamed freely while a
  // changed string no longer matches content that uses it.
  registry.Register<GameInstaller>("GameInstaller");
  registry.Register<GameConfig>("GameConfig");
  registry.Register<GameController>("GameController");
  registry.Register<Tree>("Tree");
  registry.RegisterMethod<Tree>("DelayedEnd", &Tree::DelayedEnd);
  registry.Register<BlossomEffect>("BlossomEffect");
  registry.Register<Ground>("Ground");
  registry.Register<WaterFail>("WaterFail");
  registry.Register<RedObject>("RedObject");
  registry.Register<OffsideSink>("OffsideSink");
  registry.Register<StuckWatch>("StuckWatch");
  registry.Register<SteamPool>("SteamPool");
  registry.Register<SteamObject>("SteamObject");
  // SteamObject::OnDisable passes this same string to Invoke, so the two must change together or
  // puffs would not return to their pool.
  registry.RegisterMethod<SteamObject>("RestorePurent", &SteamObject::RestorePurent);
  registry.Register<Core>("Core");
  registry.Register<DestroyTimer>("DestroyTimer");
  registry.Register<DebugOverlay>("DebugOverlay");
  GameLevel::RegisterLoader();
  // The steam puff and the blossom sparkles are particle effects; a second
  // registration of the kind elsewhere is harmless.
  bloom::RegisterParticleEffect();
}

}  // namespace game

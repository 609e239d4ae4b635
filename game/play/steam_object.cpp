/*
 * Detaches a steam puff from its parent when it is enabled and, through a delayed call, reattaches
 * it after it is disabled.
 */
#include "game/play/steam_object.h"

#include "engine/core/game_object.h"

namespace game {
namespace {
constexpr float kReturnDelay = 0.1f;
}

void SteamObject::OnEnable() {
  parent = gameObject().parent();
  gameObject().SetParent(nullptr);
}

void SteamObject::OnDisable() { Invoke("RestorePurent", kReturnDelay); }

void SteamObject::RestorePurent() {
  if (parent) gameObject().SetParent(parent.get());
}

}  // namespace game

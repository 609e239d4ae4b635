/*
 * Makes the puffs once in Start, then hands out the pool object's first child on request. The
 * child list doubles as the free list: a puff carrying SteamObject leaves it on being enabled and
 * rejoins it later.
 */
#include "game/play/steam_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "game/play/template_copy.h"

namespace game {

void SteamPool::Reflect(bloom::Reflector& r) {
  r("poolSize", poolSize);
  r("steamPrefab", steamPrefab);
}

void SteamPool::Start() {
  if (!steamPrefab) {
    bloom::log::Error("SteamPool: no steamPrefab set; no steam will show");
    return;
  }
  // Only the upper end is limited; with zero or a negative size the loop below makes no puffs.
  if (poolSize > kMaxPoolSize) {
    bloom::log::Warning("SteamPool: poolSize " + std::to_string(poolSize) + " is above the limit of " +
                        std::to_string(kMaxPoolSize) + "; making " + std::to_string(kMaxPoolSize));
    poolSize = kMaxPoolSize;
  }
  bloom::GameObject& pool = gameObject();
  const bloom::Vec3 position = transform().position();
  for (int i = 0; i < poolSize; ++i) {
    // Copies wait inactive whatever the template says: a puff shows only through Steam().
    bloom::GameObject* puff = CopyTemplateInactive(pool.scene(), *steamPrefab, &pool);
    if (!puff) return;
    puff->transform().SetPosition(position);
    puff->transform().SetRotation(bloom::Quat::Identity());
  }
}

void SteamPool::Steam(bloom::Vec3 position) {
  SteamPool* pool = instance();
  if (!pool) return;
  const auto& ready = pool->gameObject().children();
  if (ready.empty()) return;
  bloom::GameObject* puff = ready.front();
  // The puff is placed before activation, because activating it can detach it from the pool and
  // change the child list.
  puff->transform().SetPosition(position);
  puff->SetActive(true);
}

}  // namespace game

/*
 * Turns a requested count into particle objects through a backlog: Spawn() adds to pending_, and
 * SpawnOne() takes one off and instantiates the template at the next grid place. With perFrame at
 * zero or below, Spawn() empties the backlog itself; otherwise Update() works it down. made_ is
 * not reset, so a later Spawn() continues the grid where the last one stopped.
 */
#include "engine/liquid/liquid_spawner.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"

namespace bloom {
namespace {

constexpr int kMaxSpawn = 10000;

// A small offset in [-0.5, 0.5) from the particle's index, so that particles
// do not stack in a perfect grid; the same every run.
float Jitter(std::uint32_t index, std::uint32_t salt) {
  std::uint32_t h = index * 0x9E3779B1u ^ salt;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFFu) / 65536.0f - 0.5f;
}

}  // namespace

void LiquidSpawner::Reflect(Reflector& r) {
  r("particlePrefab", particlePrefab);
  r("count", count);
  r("area", area);
  r("spacing", spacing);
  r("perFrame", perFrame);
  r("dynamic", dynamic_);
}

void LiquidSpawner::Spawn() {
  if (!dynamic_) return;
  if (!particlePrefab) {
    log::Error("LiquidSpawner '" + gameObject().name() + "': no particlePrefab; no water spawned");
    return;
  }
  if (count > kMaxSpawn)
    log::Error("LiquidSpawner '" + gameObject().name() + "': count " + std::to_string(count) +
               " is more than a level holds; " + std::to_string(kMaxSpawn) + " are made");
  // The request and the whole backlog are both capped, and a negative count adds nothing: 9000
  // pending plus 5000 gives 10000.
  pending_ = std::min(pending_ + std::clamp(count, 0, kMaxSpawn), kMaxSpawn);
  if (perFrame <= 0)
    while (pending_ > 0) SpawnOne();
}

void LiquidSpawner::Update() {
  for (int i = 0; i < perFrame && pending_ > 0; ++i) SpawnOne();
}

void LiquidSpawner::SpawnOne() {
  --pending_;
  const float step = std::max(spacing, 0.01f);
  // At least one column, since index is divided by it. A width of 2 at step 0.5 gives 4 columns,
  // so index 9 lands in row 2, column 1.
  const int columns = std::max(1, static_cast<int>(area.x / step));
  const int index = made_++;
  const int row = index / columns, column = index % columns;
  const Vec3 centre = transform().position();
  // Jitter moves a particle at most a tenth of a step from its cell's middle.
  const float x =
      centre.x - area.x * 0.5f + (static_cast<float>(column) + 0.5f + 0.2f * Jitter(index, 1)) * step;
  const float y =
      centre.y - area.y * 0.5f + (static_cast<float>(row) + 0.5f + 0.2f * Jitter(index, 2)) * step;
  gameObject().scene().Instantiate(*particlePrefab, {x, y, centre.z}, Quat::Identity());
}

}  // namespace bloom

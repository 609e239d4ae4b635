#pragma once
// Makes water at run time. A spawner starts in its static mode, in which the
// water is part of the content (levels carry their particles) and Spawn()
// makes nothing; in its dynamic mode Spawn() fills a box centred on the
// spawner with `count` copies of the particle template, in rows from the
// bottom up, `perFrame` at a time (0: all at once).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_template.h"

namespace bloom {

class LiquidSpawner : public Component {
 public:
  TemplateRef particlePrefab;
  int count = 100;
  Vec2 area{2, 2};       // width and height of the box, world units
  float spacing = 0.2f;  // distance between neighbouring particles
  int perFrame = 0;      // particles made per frame; 0 makes them all in Spawn()

  bool dynamic() const { return dynamic_; }
  void SetDynamic(bool dynamic) { dynamic_ = dynamic; }
  // Queues `count` particles (dynamic mode only).
  void Spawn();
  int pending() const { return pending_; }

  void Update() override;
  void Reflect(Reflector& r) override;

 private:
  void SpawnOne();

  bool dynamic_ = false;
  int pending_ = 0;
  int made_ = 0;
};

}  // namespace bloom

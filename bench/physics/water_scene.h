#pragma once
// Scenes for the physics benchmarks: ground traced from a picture, and water
// made of small circle particles poured into it.

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace bloom::bench {

constexpr float kDropRadius = 0.1f;
constexpr float kPixelsPerUnit = 32;

// Opaque where solid(x, y) holds for the pixel centre; the picture is centred on its object.
struct Picture {
  int width, height;
  std::function<bool(float, float)> solid;

  std::shared_ptr<Sprite> MakeSprite() const {
    auto texture = std::make_shared<Texture>(width, height);
    std::uint8_t* p = texture->mutablePixels();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        p[(static_cast<size_t>(y) * width + x) * 4 + 3] = solid(x + 0.5f, y + 0.5f) ? 255 : 0;
    Rect rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    return std::make_shared<Sprite>(texture, rect, Vec2{0.5f, 0.5f}, kPixelsPerUnit);
  }
  // Whether a world point (the object at the origin) lies in the solid.
  bool SolidAt(Vec2 world) const {
    const float x = world.x * kPixelsPerUnit + width / 2.0f, y = world.y * kPixelsPerUnit + height / 2.0f;
    return x >= 0 && y >= 0 && x < width && y < height && solid(x, y);
  }
};

// A basin 10 units wide and 6 high (or `height` pixels): walls and a wavy
// floor, 16 pixels thick or more.
inline Picture Basin(float floorRise = 0, int height = 192) {
  return {320, height, [floorRise](float x, float y) {
            const float floor = 16 + floorRise + 6 * std::sin(x / 9) + 4 * std::sin(x / 3.7f);
            return x < 16 || x > 304 || y < floor;
          }};
}

class WaterScene {
 public:
  explicit WaterScene(StaticPolygonShapes shapes = StaticPolygonShapes::ConvexPieces,
                      bool stopBodiesEnteringGround = true) {
    PhysicsSettings settings;
    settings.staticPolygonShapes = shapes;
    settings.stopBodiesEnteringGround = stopBodiesEnteringGround;
    engine_.AddModule<PhysicsModule>(settings);
  }

  Scene& scene() { return engine_.activeScene(); }
  PhysicsWorld& world() { return *scene().FindService<PhysicsWorld>(); }

  GameObject* TracedGround(const Picture& picture) {
    ground_ = scene().CreateObject("Ground");
    ground_->AddComponent<SpriteRenderer>()->SetSprite(picture.MakeSprite());
    ground_->AddComponent<PolygonCollider2D>();
    return ground_;
  }
  // The ground as the terrain re-traces it: the collider thrown away, a new one traced.
  void Retrace(const Picture* newPicture = nullptr) {
    if (newPicture) ground_->GetComponent<SpriteRenderer>()->SetSprite(newPicture->MakeSprite());
    engine_.DestroyImmediate(ground_->GetComponent<PolygonCollider2D>());
    ground_->AddComponent<PolygonCollider2D>();
  }
  void BoxGround(Vec2 position, Vec2 size) {
    GameObject* o = scene().CreateObject("Box");
    o->transform().SetPosition({position.x, position.y, 0});
    o->AddComponent<BoxCollider2D>()->SetSize(size);
  }
  // `count` drops in rows over the basin, a little apart, the lowest at `bottom`.
  void Pour(int count, float friction = 0, float bottom = -1.8f) {
    constexpr int kPerRow = 38;
    for (int i = 0; i < count; ++i) {
      const float x = -4.2f + 0.225f * (i % kPerRow) + 0.05f * ((i / kPerRow) % 2);
      const float y = bottom + 0.225f * (i / kPerRow);
      Drop({x, y}, friction);
    }
  }
  // The same drops without rigid bodies: the particle fluid moves them.
  void PourFluid(int count, float bottom = -1.8f) {
    constexpr int kPerRow = 38;
    for (int i = 0; i < count; ++i) {
      GameObject* d = scene().CreateObject("Drop");
      d->transform().SetPosition(
          {-4.2f + 0.225f * (i % kPerRow) + 0.05f * ((i / kPerRow) % 2), bottom + 0.225f * (i / kPerRow), 0});
      d->AddComponent<LiquidParticle>();
      drops_.push_back(d);
    }
  }
  GameObject* Drop(Vec2 at, float friction) {
    GameObject* d = scene().CreateObject("Drop");
    d->transform().SetPosition({at.x, at.y, 0});
    d->AddComponent<Rigidbody2D>();
    auto* c = d->AddComponent<CircleCollider2D>();
    c->SetRadius(kDropRadius);
    c->SetFriction(friction);
    drops_.push_back(d);
    return d;
  }
  void Step() { world().Step(Engine::kFixedStep); }
  const std::vector<GameObject*>& drops() const { return drops_; }

 private:
  Engine engine_;
  GameObject* ground_ = nullptr;
  std::vector<GameObject*> drops_;
};

}  // namespace bloom::bench

/*
 * Runs a real engine by hand, so a test decides when time passes. The fixture sets the module up
 * before the test body; the test then builds objects in the active scene, advances with Steps and
 * reads positions back. The picture helpers are independent of the fixture and turn a predicate
 * into a texture, then a sprite covering all of it.
 */
#pragma once
// A small physics scene for tests: an engine with the physics module, helpers
// that make bodies and colliders, and a component that records contact starts.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace bloom::testing {

// Records every contact start its object hears of.
class ContactRecorder : public Component {
 public:
  struct Entry {
    Handle<GameObject> other;
    // Raw addresses that keep nothing alive: compare them, but don't follow them once a collider
    // may be gone.
    const Object* collider;
    const Object* otherCollider;
    bool isTrigger;
  };
  std::vector<Entry> starts;
  std::function<void(const Contact&)> onStart;

  void OnContactStart(const Contact& c) override {
    starts.push_back({Handle<GameObject>(c.other), c.collider, c.otherCollider, c.isTrigger});
    // The entry is stored first, so the callback already sees this contact in starts.
    if (onStart) onStart(c);
  }
  int CountWith(const GameObject* other) const {
    int n = 0;
    // Each comparison adds 0 or 1, so repeated starts with one object all count.
    for (const Entry& e : starts) n += e.other.get() == other;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no body or setting carries over.
  PhysicsTest() {
    RegisterPhysicsComponents();
    engine.AddModule<PhysicsModule>();
  }

  Scene& scene() { return engine.activeScene(); }
  PhysicsWorld& world() { return *scene().FindService<PhysicsWorld>(); }
  // Whole frames of one fixed step each, end-of-frame removal included.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(Engine::kFixedStep);
  }

  GameObject* StaticBox(Vec2 position, Vec2 size, const char* name = "Ground") {
    GameObject* o = scene().CreateObject(name);
    o->transform().SetPosition({position.x, position.y, 0});
    // No Rigidbody2D is added, which is what makes the box fixed ground.
    o->AddComponent<BoxCollider2D>()->SetSize(size);
    return o;
  }
  GameObject* Ball(Vec2 position, float radius = 0.25f, const char* name = "Ball") {
    GameObject* o = scene().CreateObject(name);
    o->transform().SetPosition({position.x, position.y, 0});
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return o;
  }
  static Vec2 PositionOf(const GameObject* o) { return o->transform().position().xy(); }

  Engine engine;
};

// A picture from a predicate over pixel centres: opaque where `solid(x, y)` holds.
template <class Solid>
std::shared_ptr<Texture> MakePicture(int width, int height, Solid solid) {
  auto texture = std::make_shared<Texture>(width, height);
  std::uint8_t* p = texture->mutablePixels();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Four bytes per pixel, row by row: at width 10, pixel (1, 2) starts at byte (2 * 10 + 1) *
      // 4 = 84.
      std::uint8_t* px = p + (static_cast<size_t>(y) * width + x) * 4;
      px[0] = px[1] = px[2] = 200;
      // The predicate gets whole column and row numbers; a caller that wants the centre adds 0.5
      // itself.
      px[3] = solid(x, y) ? 255 : 0;
    }
  return texture;
}

inline std::shared_ptr<Sprite> FullSprite(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                          Vec2 pivot = {0.5f, 0.5f}) {
  // The size must be read before the next line moves the texture away.
  Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit);
}

}  // namespace bloom::testing

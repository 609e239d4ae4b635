// The freezer: every rigid body stands still while the pointer is down and
// gets its own body type back at the release.

#include "game/input/freezer.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/liquid/liquid_particle.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/game/input/input_test_support.h"

namespace inputtest {
namespace {

using bloom::RigidbodyType2D;

// Press and Release fire the pointer signals straight onto the bus, so these tests need no
// InputController and a press takes hold without a frame in between. The base fixture has already
// built the scene when this constructor runs, so the physics module joins a scene that exists.
class FreezerTest : public InputSceneTest {
 protected:
  FreezerTest() {
    engine.AddModule<bloom::PhysicsModule>();  // gives the scene its physics world
    freezer = CreateObject("Freezer")->AddComponent<game::Freezer>();
  }

  // The body type is set after the component is attached, and a test that needs motion sets the
  // velocity afterwards.
  bloom::Rigidbody2D* Body(const std::string& name, RigidbodyType2D type, bloom::Vec2 position) {
    bloom::GameObject* object = CreateObject(name);
    object->transform().SetPosition({position, 0});
    object->AddComponent<bloom::CircleCollider2D>();
    auto* body = object->AddComponent<bloom::Rigidbody2D>();
    body->SetBodyType(type);
    return body;
  }
  void Press() { bus().Fire(game::InputDownSignal{}); }
  void Release() { bus().Fire(game::InputUpSignal{}); }

  game::Freezer* freezer = nullptr;
};

TEST_F(FreezerTest, EveryBodyIsStaticDuringAPressAndGetsItsTypeBack) {
  const RigidbodyType2D types[] = {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic,
                                   RigidbodyType2D::Static};
  std::vector<bloom::Rigidbody2D*> bodies;
  for (int i = 0; i < 3; ++i) bodies.push_back(Body("Body" + std::to_string(i), types[i], {3.0f * i, 0}));
  // Gravity does not move a kinematic body, so without this velocity it would stand still anyway
  // and the checks on it would prove nothing.
  bodies[1]->SetVelocity({1, 0});
  Frames();
  EXPECT_FALSE(freezer->freezeObjects().has_value());

  Press();
  for (bloom::Rigidbody2D* b : bodies) EXPECT_EQ(b->bodyType(), RigidbodyType2D::Static);
  // Read after the press, so whatever the bodies moved in the frame before it does not count.
  const bloom::Vec2 fallingAt = bodies[0]->position(), slidingAt = bodies[1]->position();
  Frames(10);
  EXPECT_EQ(bodies[0]->position(), fallingAt);
  EXPECT_EQ(bodies[1]->position(), slidingAt);

  Release();
  // The static body is part of the check: a release that simply made every body dynamic would fail
  // for it and for the kinematic one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bodies[i]->bodyType(), types[i]) << "body " << i;
  // Motion resumes: the dynamic body falls again, the kinematic one slides on at its speed.
  Frames(10);
  // Ten frames are a sixth of a second, so at 1 unit per second the kinematic body slides about
  // 0.17 units. The strict comparisons also require that the freeze did not cost it its velocity.
  EXPECT_LT(bodies[0]->position().y, fallingAt.y);
  EXPECT_GT(bodies[1]->position().x, slidingAt.x);
}

TEST_F(FreezerTest, BodiesDestroyedDuringAPressAreSkippedAndNewOnesLeftAlone) {
  bloom::Rigidbody2D* kept = Body("Kept", RigidbodyType2D::Kinematic, {0, 0});
  bloom::Rigidbody2D* doomed = Body("Doomed", RigidbodyType2D::Dynamic, {3, 0});
  Frames();
  Press();
  // The freezer has recorded this body by now, so the release meets an entry whose body is gone.
  // The test must not use the doomed pointer after this line.
  engine.DestroyImmediate(&doomed->gameObject());
  // Created while the pointer is down, so it is in no record: it has to stay dynamic through the
  // press and through the release.
  bloom::Rigidbody2D* piece = Body("Piece", RigidbodyType2D::Dynamic, {6, 0});
  Frames(3);
  EXPECT_EQ(piece->bodyType(), RigidbodyType2D::Dynamic);

  bloom::LogCapture log;
  Release();
  EXPECT_EQ(kept->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_EQ(piece->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_EQ(log.Count(bloom::LogLevel::Error), 0);
  EXPECT_EQ(log.Count(bloom::LogLevel::Warning), 0);
}

TEST_F(FreezerTest, EachPressRecordsTheTypesAsTheyAreThen) {
  bloom::Rigidbody2D* body = Body("Body", RigidbodyType2D::Dynamic, {0, 0});
  Frames();
  Press();
  Release();
  // A record left over from the first press would bring back Dynamic at the second release, which
  // the last check rules out.
  body->SetBodyType(RigidbodyType2D::Kinematic);
  Press();
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Static);
  Release();
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
}

TEST_F(FreezerTest, APressThatNeverGetsItsReleaseLeavesItsBodiesStatic) {
  bloom::Rigidbody2D* body = Body("Body", RigidbodyType2D::Dynamic, {0, 0});
  Frames();
  Press();  // the input lock swallows this press's release
  // The body is already static here, so this press records Static as its type, and the single
  // release gives back exactly that.
  Press();
  Release();
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Static);
}

TEST_F(FreezerTest, TheFluidsWaterStandsStillWhileThePointerIsDown) {
  std::vector<bloom::GameObject*> drops;
  for (int i = 0; i < 20; ++i) {
    bloom::GameObject* drop = CreateObject("Drop" + std::to_string(i));
    // Five columns, with the row from integer division, 0.2 apart: drop 7 goes to column 2, row 1,
    // at (0.4, 0.2).
    drop->transform().SetPosition({0.2f * static_cast<float>(i % 5), 0.2f * static_cast<float>(i / 5), 0});
    drop->AddComponent<bloom::LiquidParticle>();
    drops.push_back(drop);
  }
  auto positions = [&] {
    std::vector<bloom::Vec2> out;
    for (bloom::GameObject* d : drops) out.push_back(d->transform().position().xy());
    return out;
  };
  // Lets the water start moving, so that the press has to stop it and not merely keep it at rest.
  Frames(5);
  Press();
  const std::vector<bloom::Vec2> held = positions();
  Frames(20);
  // Compared exactly, so the slightest drift of a single drop fails, while the last check is met
  // as soon as one drop has moved.
  EXPECT_EQ(positions(), held);
  Release();
  Frames(5);
  EXPECT_NE(positions(), held);
}

TEST_F(FreezerTest, AReleaseBeforeAnyPressChangesNothing) {
  bloom::Rigidbody2D* body = Body("Body", RigidbodyType2D::Kinematic, {0, 0});
  Frames();
  // No press has recorded anything, so the release has nothing to give back and must leave the
  // kinematic type as it is.
  Release();
  EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);
}

}  // namespace
}  // namespace inputtest

#pragma once
// Internal: keeps moving bodies from ending a step inside static ground.
//
// Discrete bodies are not swept: a water drop falling a few units moves more
// than its radius in one step, lands deep inside traced ground and, when its
// centre sits between two convex pieces, each pushes it towards the other and
// it stays caught. Box2D's own sweep (continuous physics) prevents that, but
// for a few hundred drops it makes the step 1.4 to 3.4 times as slow. This
// guard only looks at bodies whose centre a step carried into a solid static
// piece: it puts the centre back where its path entered the ground, one
// radius out along the surface normal, and takes away the velocity into the
// surface. A body already inside before the step is left to Box2D.

#include <box2d/box2d.h>

#include <vector>

namespace bloom {

class GroundEntryGuard {
 public:
  // Before the step: notes the centre of every awake moving body in `bodies`.
  void NoteCentres(const std::vector<b2Body*>& bodies);
  // After the step: puts back the noted bodies whose centre went into ground.
  // Returns how many it put back.
  int PutBackEntered(b2World& world);

 private:
  struct Noted {
    b2Body* body;
    b2Vec2 centre;
  };
  std::vector<Noted> noted_;
};

}  // namespace bloom

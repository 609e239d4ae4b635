#pragma once
// The base of everything a camera draws. A renderer gives its world-space
// bounds (cameras leave out those outside their view box) and draws itself
// through the render context. Other modules add renderer kinds by deriving.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace bloom {

class RenderContext;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min, max;
  constexpr bool operator==(const Bounds&) const = default;
  Vec3 center() const { return (min + max) * 0.5f; }
};

// The world box around a flat local rectangle (z = 0) mapped by localToWorld.
Bounds BoundsOfRect(const Mat4& localToWorld, Rect local);
// The box around `b` seen through another mapping (world to a camera's view).
Bounds TransformBounds(const Mat4& m, const Bounds& b);

class Renderer : public Component {
 public:
  // Drawn in order of layer, then order within the layer, then farthest first.
  int sortingLayer = 0;
  int sortingOrder = 0;

  // False when there is nothing to draw at the moment.
  virtual bool GetWorldBounds(Bounds& out) const = 0;
  // Called with the drawing matrix at the identity (world space); the pass is
  // for the renderer to set.
  virtual void Draw(RenderContext& context) = 0;

  void Reflect(Reflector& r) override;

  // The renderers enabled on active objects, in no particular order.
  static std::vector<Renderer*> Enabled();

 private:
  void JoinEnabledList() final;
  bool listed_ = false;
};

}  // namespace bloom

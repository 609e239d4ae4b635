#pragma once
// Cuts every stroke segment out of the destructible terrain: the circular
// cutter is laid as a capsule over the segment and its outline is erased
// from every destructible object the layer filter admits. Consecutive
// segments share their ends and each capsule is round at both, so a stroke
// erases one continuous band 2 * polygonSize wide.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/inject/injection.h"
#include "game/input/circle_cut_polygon.h"
#include "game/terrain/destruction2d_layer.h"
#include "game/terrain/geometry/polygon2d.h"

namespace game {

struct SignalTouch;

class CutController : public bloom::Component, public bloom::HoldsSignalBus {
 public:
  // Which destructible objects a cut reaches: all layers.
  Destruction2DLayer destructionLayer = Destruction2DLayer::Create();
  // Points per half circle of the cutter (its outline has twice as many):
  // 2 to kMaxEdgeCount; a larger value is lowered to it with a warning.
  int edgeCount = 30;
  static constexpr int kMaxEdgeCount = 256;
  // Radius of the cutter, world units.
  float polygonSize = 1;

  void OnSignalTouch(const SignalTouch& touch);
  // Cuts the capsule over the segment from posA to posB (world units).
  void PolygonSlice(bloom::Vec2 posA, bloom::Vec2 posB);

  // The cutter, reused for every segment; nullptr until the component wakes.
  const CircleCutPolygon* cutPolygon() const { return cutPolygon_.get(); }

  void Awake() override;
  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 protected:
  // Hands one world-space cut polygon to the terrain.
  virtual void HandOver(Polygon2D polygon);

 private:
  // Builds the cutter from the settings when they differ from the current one's.
  void BuildCutter();

  std::unique_ptr<CircleCutPolygon> cutPolygon_;
  float builtRadius_ = 0;
};

}  // namespace game

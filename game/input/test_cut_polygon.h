#pragma once
// A debug view of the cutter: marker objects show the points of a small
// circle cutter (4 points per half circle) in its own frame, and, on request,
// placed over the segment between two objects.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "game/input/circle_cut_polygon.h"

namespace game {

class TestCutPolygon : public bloom::Component {
 public:
  // One marker per base point, and one per out point.
  std::vector<bloom::Handle<bloom::GameObject>> pointsBase;
  std::vector<bloom::Handle<bloom::GameObject>> pointsOut;
  // The segment runs from `from`'s position to `to`'s.
  bloom::Handle<bloom::GameObject> from;
  bloom::Handle<bloom::GameObject> to;
  // Radius of the circle.
  float width = 1;
  // Asks for one redraw of the out markers; cleared when done.
  bool drawOut = false;
  // Direction of the last drawn segment, degrees.
  double angle = 0;

  // nullptr until the component starts.
  const CircleCutPolygon* cutPolygon() const { return cutPolygon_.get(); }

  void Start() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  std::unique_ptr<CircleCutPolygon> cutPolygon_;
};

}  // namespace game

/*
 * Shows a circle cutter's points by moving marker objects onto them. Start builds the cutter and
 * places the base markers once; later, each drawOut request makes Update fit the cutter to the
 * from-to segment and move the out markers.
 */
#include "game/input/test_cut_polygon.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {
namespace {

constexpr int kMarkerEdgeCount = 4;

// Puts marker i on point i (depth 0); missing markers are skipped.
void PlaceMarkers(const std::vector<bloom::Handle<bloom::GameObject>>& markers,
                  const std::vector<bloom::Vec2>& points) {
  const std::size_t count = std::min(markers.size(), points.size());
  for (std::size_t i = 0; i < count; ++i)
    if (bloom::GameObject* marker = markers[i].get()) marker->transform().SetPosition({points[i], 0});
}

}  // namespace

void TestCutPolygon::Reflect(bloom::Reflector& r) {
  r("pointsBase", pointsBase);
  r("pointsOut", pointsOut);
  r("from", from);
  r("to", to);
  r("width", width);
  r("drawOut", drawOut);
  r("angle", angle);
}

void TestCutPolygon::Start() {
  // The width is read only here, so changing it afterwards does not resize the cutter.
  cutPolygon_ = std::make_unique<CircleCutPolygon>(width, kMarkerEdgeCount);
  PlaceMarkers(pointsBase, cutPolygon_->basePoints);
}

void TestCutPolygon::Update() {
  if (!drawOut || !cutPolygon_) return;
  // Cleared before the handles are checked, so a request with a missing end warns once and not
  // every frame.
  drawOut = false;
  if (!from || !to) {
    bloom::log::Warning("TestCutPolygon: 'from' or 'to' is missing; nothing to draw");
    return;
  }
  cutPolygon_->Update(from->transform().position().xy(), to->transform().position().xy());
  angle = cutPolygon_->angle * static_cast<double>(bloom::kRadToDeg);
  PlaceMarkers(pointsOut, cutPolygon_->outPoints);
}

}  // namespace game

/*
 * Turns each touch signal into one cut. The signal's two points go to PolygonSlice, which checks
 * the settings, places the reused cutter over the segment and hands a polygon of its outline to
 * the terrain. Start makes the subscription and needs the signal bus; PolygonSlice can also be
 * called directly without one.
 */
#include "game/input/cut_controller.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "game/play/signals.h"
#include "game/terrain/destruction2d.h"

namespace game {
namespace {

constexpr int kDefaultEdgeCount = 30;
constexpr float kDefaultRadius = 1;

}  // namespace

void CutController::Reflect(bloom::Reflector& r) {
  r("edgeCount", edgeCount);
  r("polygonSize", polygonSize);
}

// Scene settings are in place by the time the component wakes.
void CutController::Awake() { BuildCutter(); }

void CutController::Start() {
  if (!signalBus) {
    bloom::log::Error("CutController: the scene has no signal bus (is a GameInstaller in the scene?)");
    return;
  }
  signalBus->Subscribe<SignalTouch>(*this, [this](const SignalTouch& touch) { OnSignalTouch(touch); });
}

void CutController::BuildCutter() {
  // Corrected values are written back to the public fields, so a bad setting is logged once and
  // not at every cut. For example, 1 becomes 30, and 300 becomes 256, an outline of 512 points.
  if (edgeCount < 2) {
    bloom::log::Error("CutController: edgeCount " + std::to_string(edgeCount) +
                      " is too small for a half circle; using " + std::to_string(kDefaultEdgeCount));
    edgeCount = kDefaultEdgeCount;
  }
  if (edgeCount > kMaxEdgeCount) {
    bloom::log::Warning("CutController: edgeCount " + std::to_string(edgeCount) + " is above the limit of " +
                        std::to_string(kMaxEdgeCount) + "; using " + std::to_string(kMaxEdgeCount));
    edgeCount = kMaxEdgeCount;
  }
  // NaN compares false with everything, so the test for <= 0 alone would let it through.
  if (!std::isfinite(polygonSize) || polygonSize <= 0) {
    bloom::log::Error("CutController: polygonSize " + std::to_string(polygonSize) +
                      " is not a positive radius; using " + std::to_string(kDefaultRadius));
    polygonSize = kDefaultRadius;
  }
  // Exact float comparison works because builtRadius_ is a plain copy of the setting; an unchanged
  // cutter is kept, so a cut normally costs no rebuild.
  if (cutPolygon_ && cutPolygon_->edgeCount == edgeCount && builtRadius_ == polygonSize) return;
  cutPolygon_ = std::make_unique<CircleCutPolygon>(polygonSize, edgeCount);
  builtRadius_ = polygonSize;
}

void CutController::OnSignalTouch(const SignalTouch& touch) { PolygonSlice(touch.posA, touch.posB); }

void CutController::PolygonSlice(bloom::Vec2 posA, bloom::Vec2 posB) {
  // Settings changed by code after the component woke take effect here.
  BuildCutter();
  cutPolygon_->Update(posA, posB);
  // The cutter refills its list at the next cut; the polygon keeps its own.
  HandOver(Polygon2D(cutPolygon_->GetPoints()));
}

void CutController::HandOver(Polygon2D polygon) {
  Destruction2D::DestroyByPolygonAll(std::move(polygon), destructionLayer);
}

}  // namespace game

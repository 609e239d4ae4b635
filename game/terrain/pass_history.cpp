/*
 * Decides whether a pass may build on the previous output and supplies collider outlines,
 * retracing as little as it can. Both rest on texture versions: a version other than the one
 * recorded means something else wrote the pixels. Passes report their writes through the two
 * Record methods, which set the version and mesh count that CanDrawOver checks. TraceOutput uses
 * up the changed area gathered since its last call.
 */
#include "game/terrain/pass_history.h"

#include <algorithm>

#include "engine/physics/outline_tracer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/terrain/destruction2d.h"

namespace game {

PixelBox PixelBox::Union(const PixelBox& other) const {
  if (other.empty()) return *this;
  if (empty()) return other;
  // Works on edges, not sizes: {0, 0, 2, 2} and {5, 1, 3, 4} reach right 8 and top 5, giving {0,
  // 0, 8, 5}.
  const int left = std::min(x, other.x), bottom = std::min(y, other.y);
  const int right = std::max(x + width, other.x + other.width);
  const int top = std::max(y + height, other.y + other.height);
  return {left, bottom, right - left, top - bottom};
}

PassHistory::PassHistory() : tracer_(std::make_unique<bloom::OutlineTracer>()) {}
// Defined here because destroying the unique_ptr needs the complete OutlineTracer, which the
// header only declares.
PassHistory::~PassHistory() = default;

bool PassHistory::OutputIntact(const bloom::Texture& output) const {
  return &output == output_ && outputVersion_ && *outputVersion_ == output.version();
}

// The mesh count must match too: a mesh added outside a pass is not in the output, and drawing
// only newer ones would leave it out.
bool PassHistory::CanDrawOver(const Destruction2D& destructible) const {
  return incremental && destructible.initialized && !destructible.modifiersAdded &&
         destructible.outputTexture && OutputIntact(*destructible.outputTexture) &&
         drawnMeshes_ == destructible.eraseMeshes.size() && ShadeReady(destructible);
}

bool PassHistory::ShadeReady(const Destruction2D& destructible) {
  const EdgeShadeStamp& stamp = destructible.edgeShadeStamp;
  // A disabled shade makes no new bands, so it needs no stamp.
  return !destructible.edgeShade.enabled() || (stamp.material && stamp.color == destructible.edgeShade.color);
}

void PassHistory::RecordFullOutput(const bloom::Texture& output, std::size_t meshCount) {
  output_ = &output;
  outputVersion_ = output.version();
  drawnMeshes_ = meshCount;
  // The whole picture may have changed, so the next trace starts afresh.
  chainValid_ = false;
  ++fullPasses_;
}

void PassHistory::RecordPartialOutput(const bloom::Texture& output, std::size_t meshCount, PixelBox changed) {
  // Only when nothing but our passes wrote the output since it was traced.
  const bool continuesChain =
      chainValid_ && &output == output_ && outputVersion_ && *outputVersion_ == chainEnd_;
  // If a trace saw version 8 but our last write was 7, something else wrote in between and the
  // chain ends.
  if (continuesChain) {
    untraced_ = untraced_.Union(changed);
    chainEnd_ = output.version();
  } else {
    chainValid_ = false;
  }
  // Updated after the check above, which needs the previous version.
  outputVersion_ = output.version();
  drawnMeshes_ = meshCount;
  ++partialPasses_;
}

std::optional<PassHistory::ShownPicture> PassHistory::PictureOnShow(const Destruction2D& destructible) const {
  const std::shared_ptr<bloom::Texture>& output = destructible.outputTexture;
  if (destructible.textureType == Destruction2D::TextureType::Mesh) {
    // The quad spans the output texture, centred, at the object's pixels per unit.
    if (!destructible.initialized || !output) return std::nullopt;
    // A 200 x 100 output gets the pivot (100, 50).
    return ShownPicture{destructible.pixelsPerUnit,
                        {static_cast<float>(output->width()) / 2, static_cast<float>(output->height()) / 2}};
  }
  if (!incremental || !destructible.spriteRenderer) return std::nullopt;
  const std::shared_ptr<bloom::Sprite>& sprite = destructible.spriteRenderer->sprite();
  if (!sprite || sprite != destructible.outputSprite || sprite->texture() != output) return std::nullopt;
  return ShownPicture{sprite->pixelsPerUnit(), sprite->pivotPixels()};
}

const std::vector<std::vector<bloom::Vec2>>* PassHistory::TraceOutput(const Destruction2D& destructible) {
  const std::optional<ShownPicture> shown = PictureOnShow(destructible);
  if (!shown) return nullptr;
  const bloom::Texture& output = *destructible.outputTexture;
  bloom::RgbaView view;
  view.rgba = output.pixels();
  view.width = output.width();
  view.height = output.height();
  view.strideBytes = output.width() * 4;

  // The tracer's stored paths were made with these settings, so a change in either calls for a
  // full trace.
  const bool sameSettings = tracedPixelsPerUnit_ == shown->pixelsPerUnit && tracedPivot_ == shown->pivot;
  // Without the incremental path a quad's outline is still traced here:
  // the engine traces sprites only.
  if (incremental && chainValid_ && &output == output_ && chainEnd_ == output.version() && sameSettings) {
    // With no changed pixels the tracer's existing paths are returned as they are.
    if (!untraced_.empty()) {
      tracer_->Retrace(view, {untraced_.x, untraced_.y, untraced_.width, untraced_.height});
      ++partialTraces_;
    }
  } else {
    // The settings a traced polygon collider uses for a sprite.
    bloom::OutlineTraceSettings settings;
    settings.pixelsPerUnit = shown->pixelsPerUnit;
    settings.pivot = shown->pivot;
    tracer_->Trace(view, settings);
  }
  // Either branch leaves the tracer in step with the output, so later partial passes gather
  // changes from an empty box.
  chainValid_ = true;
  chainEnd_ = output.version();
  untraced_ = {};
  tracedPixelsPerUnit_ = shown->pixelsPerUnit;
  tracedPivot_ = shown->pivot;
  return &tracer_->paths();
}

}  // namespace game

#pragma once
// What a destructible's output texture holds since its last pass, so that a
// pass with only new erases can draw just those over the previous output,
// and the collider can be re-traced only where the pixels changed.
//
// Drawing only the new erase shapes over the previous output gives the
// pixels of a full redraw: an erase makes every covered pixel transparent,
// whatever lies under it, and an edge-shade band lays the shaded picture
// over what it covers, drawn in the same place in the sequence on both
// paths. That holds while the output is intact (nothing but our passes
// wrote it, the object still shows it), no modifier was added since, as a
// modifier is stamped under the erases, and the shaded picture of the last
// full redraw has the shade's current colour.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace bloom {
class OutlineTracer;
class Texture;
}  // namespace bloom

namespace game {

class Destruction2D;

// Pixel columns [x, x + width) of rows [y, y + height), row 0 at the bottom.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  // The smallest box holding both (an empty box adds nothing).
  PixelBox Union(const PixelBox& other) const;
};

class PassHistory {
 public:
  PassHistory();
  ~PassHistory();
  PassHistory(const PassHistory&) = delete;
  PassHistory& operator=(const PassHistory&) = delete;

  // Off: every pass redraws the whole picture and the engine traces the
  // collider in full (the plain behaviour, kept for comparison).
  bool incremental = true;

  // The next pass may draw only the new erase meshes over the output.
  bool CanDrawOver(const Destruction2D& destructible) const;

  // After a full redraw and read-back that drew meshCount erase meshes.
  void RecordFullOutput(const bloom::Texture& output, std::size_t meshCount);
  // After drawing further meshes over the output, changing alpha only
  // inside `changed` (the outlines are traced from alpha alone).
  void RecordPartialOutput(const bloom::Texture& output, std::size_t meshCount, PixelBox changed);

  // Passes that drew over the previous output, and full redraws, so far.
  std::size_t partialPasses() const { return partialPasses_; }
  std::size_t fullPasses() const { return fullPasses_; }
  // Collider traces that looked only at the changed pixels.
  std::size_t partialTraces() const { return partialTraces_; }

  // The outline paths of the sprite the object shows (or of the output on
  // a mesh object's quad), traced again only where the output changed since
  // the last call; none when that sprite is not the object's output (or
  // incremental is off) and the engine's own full trace of the sprite has
  // to serve. A quad's outline is always traced here, in full when
  // incremental is off.
  // The paths stay the tracer's: they hold until the next call.
  const std::vector<std::vector<bloom::Vec2>>* TraceOutput(const Destruction2D& destructible);

 private:
  // What a traced collider needs of the picture on show.
  struct ShownPicture {
    float pixelsPerUnit;
    bloom::Vec2 pivot;  // pixels
  };
  std::optional<ShownPicture> PictureOnShow(const Destruction2D& destructible) const;
  bool OutputIntact(const bloom::Texture& output) const;
  // New bands can be stamped with what the last full redraw prepared.
  static bool ShadeReady(const Destruction2D& destructible);

  const bloom::Texture* output_ = nullptr;      // the output texture last written
  std::optional<std::uint64_t> outputVersion_;  // its version after our last write
  std::size_t drawnMeshes_ = 0;
  std::size_t partialPasses_ = 0;
  std::size_t fullPasses_ = 0;
  std::size_t partialTraces_ = 0;

  std::unique_ptr<bloom::OutlineTracer> tracer_;
  // The tracer has traced the output as it was at some version, and only
  // our passes have changed it since, inside `untraced_`, up to `chainEnd_`.
  bool chainValid_ = false;
  std::uint64_t chainEnd_ = 0;
  PixelBox untraced_;
  float tracedPixelsPerUnit_ = 0;
  bloom::Vec2 tracedPivot_;
};

}  // namespace game

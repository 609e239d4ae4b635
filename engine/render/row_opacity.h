#pragma once
// What the one-to-one picture copy needs to know of each texture row: its
// stretches of opaque texels and of all-zero texels. Over any target an opaque
// texel gives itself and an all-zero texel leaves the pixel (zeroing it where
// it is transparent), so only the stretches in between need blending. Kept
// with a texture and worked out again only when the texture's version changes.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/raster_surface.h"

namespace bloom {

enum class TexelRunKind : std::uint8_t { Zero, Opaque, Mixed };

// Texels [begin, end) of a row. Runs cover the row in order, without gaps;
// opaque or zero stretches shorter than kMinTexelRun are part of mixed runs.
struct TexelRun {
  int begin = 0, end = 0;
  TexelRunKind kind = TexelRunKind::Mixed;
  constexpr bool operator==(const TexelRun&) const = default;
};

inline constexpr int kMinTexelRun = 16;

class RowOpacity {
 public:
  RowOpacity() = default;
  explicit RowOpacity(const PixelSurface& picture);

  int height() const { return static_cast<int>(rowStarts_.size()) - 1; }
  std::span<const TexelRun> Row(int y) const;

 private:
  std::vector<TexelRun> runs_;
  std::vector<std::size_t> rowStarts_ = {0};  // row y's runs: [rowStarts_[y], rowStarts_[y + 1])
};

class RowOpacityCache {
 public:
  // The rows of `picture`, measured again when `version` (the owner's count
  // of changes) or the picture's size or storage differ from the last call's.
  const RowOpacity& Rows(const PixelSurface& picture, std::uint64_t version) const;

 private:
  mutable RowOpacity rows_;
  mutable std::uint64_t version_ = 0;
  mutable const Rgba8* storage_ = nullptr;
  mutable int width_ = 0, height_ = 0;
};

}  // namespace bloom

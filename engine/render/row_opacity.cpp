/*
 * Splits each picture row into runs of opaque, all-zero and mixed texels. The runs of all rows lie
 * in one vector, beside an index of where each row's runs start. The cache holds a single result,
 * so asking about another picture replaces it.
 */
#include "engine/render/row_opacity.h"

#include <cassert>

namespace bloom {
namespace {

TexelRunKind KindOf(Rgba8 texel) {
  // Alpha 0 with colour left in the other channels is Mixed: Zero needs the whole texel to be
  // zero.
  if (texel.a == 255) return TexelRunKind::Opaque;
  return texel == Rgba8{} ? TexelRunKind::Zero : TexelRunKind::Mixed;
}

// Appends the runs of one row: stretches of one kind, the short ones merged
// into mixed runs (copying them alone would cost more than blending them).
void AddRowRuns(std::span<const Rgba8> row, std::vector<TexelRun>& runs) {
  const std::size_t first = runs.size();
  const int width = static_cast<int>(row.size());
  for (int x = 0; x < width;) {
    const TexelRunKind kind = KindOf(row[x]);
    int end = x + 1;
    while (end < width && KindOf(row[end]) == kind) ++end;
    const TexelRunKind kept = end - x < kMinTexelRun ? TexelRunKind::Mixed : kind;
    // The size check stops a row from extending the previous row's last run. 20 opaque, 5 zero and
    // 3 mixed texels give [0, 20) Opaque and [20, 28) Mixed.
    if (runs.size() > first && runs.back().kind == TexelRunKind::Mixed && kept == TexelRunKind::Mixed) {
      runs.back().end = end;
    } else {
      runs.push_back({x, end, kept});
    }
    x = end;
  }
}

}  // namespace

RowOpacity::RowOpacity(const PixelSurface& picture) {
  // The leading 0 is already there, hence one entry more than rows.
  rowStarts_.reserve(static_cast<std::size_t>(picture.height()) + 1);
  for (int y = 0; y < picture.height(); ++y) {
    AddRowRuns(picture.row(y), runs_);
    rowStarts_.push_back(runs_.size());
  }
}

std::span<const TexelRun> RowOpacity::Row(int y) const {
  assert(y >= 0 && y < height());
  return std::span<const TexelRun>(runs_).subspan(rowStarts_[y], rowStarts_[y + 1] - rowStarts_[y]);
}

const RowOpacity& RowOpacityCache::Rows(const PixelSurface& picture, std::uint64_t version) const {
  const Rgba8* storage = picture.pixels().data();
  if (version != version_ || storage != storage_ || picture.width() != width_ ||
      picture.height() != height_) {
    rows_ = RowOpacity(picture);
    version_ = version;
    storage_ = storage;
    width_ = picture.width();
    height_ = picture.height();
  }
  return rows_;
}

}  // namespace bloom

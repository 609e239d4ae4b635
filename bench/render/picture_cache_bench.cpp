// BM_CachedPicture: level 1's ground (612 x 924 pixels) taken from the picture
// cache, as every start takes its pictures: the entry read, checked against the
// SVG's bytes and its pixels' checksum.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/resources.h"
#include "engine/render/image_io.h"
#include "engine/render/picture_cache.h"

namespace {

namespace fs = std::filesystem;

void BM_CachedPicture(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("bloom_bench_pictures_" + std::to_string(::getpid()));
  const auto svg = bloom::Resources::ReadBinaryFile(BLOOM_CONTENT_DIR "/Art/Levels/Level1/ground.svg");
  if (!svg) {
    state.SkipWithError("level 1's ground picture is missing");
    return;
  }
  bloom::SetPictureCacheFolder(folder);
  bloom::CachePicture(*svg, 612, 924, bloom::LoadSvgFromMemory(*svg, "ground.svg", 612, 924));
  for (auto _ : state) {
    auto picture = bloom::FindCachedPicture(*svg, 612, 924);
    if (!picture) {
      state.SkipWithError("the picture is not in the cache");
      break;
    }
    benchmark::DoNotOptimize(picture->pixels().data());
  }
  bloom::SetPictureCacheFolder({});
  fs::remove_all(folder);
}
BENCHMARK(BM_CachedPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

// Decoding and showing one frame of the promotion clip at its shipped size
// (270 x 480), against copying a ready frame into the texture alone.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/media/video_decoder.h"
#include "engine/render/texture.h"

namespace {

void BM_VideoFrame(benchmark::State& state) {
  std::string error;
  auto decoder = bloom::VideoDecoder::Open(BLOOM_CONTENT_DIR "/Video/Promo.webm", 270, 480, error);
  if (!decoder) {
    state.SkipWithError(error.c_str());
    return;
  }
  bloom::PixelSurface frame;
  bloom::Texture shown;
  double seconds = 0;
  for (auto _ : state) {
    if (!decoder->ReadFrame(frame, seconds)) {
      decoder->Rewind();
      decoder->ReadFrame(frame, seconds);
    }
    shown.SetPixels(frame);
    shown.Apply();
    benchmark::DoNotOptimize(shown.pixels());
  }
}
BENCHMARK(BM_VideoFrame)->Unit(benchmark::kMillisecond);

// The floor: the same frame copied into the texture without decoding.
void BM_VideoFrame_CopyOnly(benchmark::State& state) {
  bloom::PixelSurface frame(270, 480, {10, 20, 30, 255});
  bloom::Texture shown;
  for (auto _ : state) {
    shown.SetPixels(frame);
    shown.Apply();
    benchmark::DoNotOptimize(shown.pixels());
  }
}
BENCHMARK(BM_VideoFrame_CopyOnly)->Unit(benchmark::kMillisecond);

}  // namespace

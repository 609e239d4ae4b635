// The long fuzz run of the road from a picture to physics shapes (the test
// runs the first 1,600 seeds): every iteration is one more random case, from
// seed 1,000,001 on. A failed Box2D assertion aborts the run and prints the
// seed. Run it alone for as long as wanted, e.g.
//   bloom_bench --benchmark_filter=BM_ShapeFuzz --benchmark_min_time=600
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "tests/engine/physics/shape_fuzz.h"

namespace bloom::bench {
namespace {

void BM_ShapeFuzz(benchmark::State& state) {
  LogCapture quiet;
  fuzz::ShapeFuzzer fuzzer;
  std::uint32_t seed = 1'000'000;
  std::size_t pieces = 0;
  for (auto _ : state) pieces += fuzzer.Run(++seed).pieces.size();
  state.counters["cases"] = static_cast<double>(seed - 1'000'000);
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ShapeFuzz)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bloom::bench

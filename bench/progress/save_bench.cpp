// What saving costs the main thread in the two cases that used to hurt: a
// save that meets another program's lock (it waits for the busy timeout, then
// keeps its values for the next save), and a level win, which writes the
// level's access and stars and the next level's access. Baseline in the same
// run: one value written and flushed with no lock in the way
// (BM_StoreWriteAndFlush).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/store/store.h"
#include "game/progress/player_data.h"
#include "tests/engine/store/temp_folder.h"

namespace game {
namespace {

void BM_FlushMeetingALock(benchmark::State& state) {
  bloom::testing::TempFolder folder;
  auto store = bloom::Store::OpenInDataFolder(folder.path());
  store->SetInt("LevelStars0", 0);
  store->Flush();
  sqlite3* other = nullptr;
  sqlite3_open((folder / bloom::Store::kFileName).c_str(), &other);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  bloom::LogCapture quiet;
  int value = 0;
  for (auto _ : state) {
    store->SetInt("LevelStars0", ++value);
    benchmark::DoNotOptimize(store->Flush());
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

// Replays level 1 with ever more stars, so that every win writes its access
// and stars; opening levels is paid once, in the first win.
void BM_LevelWin(benchmark::State& state) {
  bloom::testing::TempFolder folder;
  bloom::Services::Current().Reset();
  bloom::Store::SetCurrent(bloom::Store::OpenInDataFolder(folder.path()));
  auto& pack = PlayerData::packs()[0];
  pack.curLocalLevel.setVal(1);
  int stars = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pack.LevelDone(++stars));
  bloom::Services::Current().Reset();
}

BENCHMARK(BM_FlushMeetingALock)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LevelWin)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game

// The start of the game's saved progress: opening the store file in the data
// folder and the first use of PlayerData, which reads two keys of each of the
// pack's 256 records and, on a fresh store, opens four levels with four
// flushes. Baseline in the same run: opening the store alone; and the cost of
// one flush, which every later change pays.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/services.h"
#include "engine/store/store.h"
#include "game/progress/player_data.h"
#include "tests/engine/store/temp_folder.h"

namespace game {
namespace {

namespace fs = std::filesystem;

enum class Saved { fresh, full };

// A player far into the pack: 40 levels solved, the next four open, a time
// and stars stored for every one of the 256 records.
void WriteFullStore(const fs::path& file) {
  auto store = bloom::Store::OpenFile(file);
  for (int n = 0; n < PlayerData::maxCountLevels; ++n) {
    const int access = n < 40 ? 2 : (n < 44 ? 1 : 0);
    store->SetInt("LevelAccess" + std::to_string(n), access);
    store->SetInt("LevelStars" + std::to_string(n), n % 4);
    store->SetFloat("LevelTime" + std::to_string(n), 10.0f + 0.5f * static_cast<float>(n));
  }
  store->SetInt("curLocalLevel", 41);
  store->SetInt("lastOpenedLevelPack 1", 41);
  store->SetInt("isMusik", 1);
  store->SetInt("isSound", 0);
  store->SetInt("AnaliticsID", 315532800);
}

void RemoveStoreFiles(const fs::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix, ec);
}

// Each iteration starts like a new process: no store open, no PlayerData,
// and the file as the previous run left it.
template <class Timed>
void RunFromSavedState(benchmark::State& state, Saved saved, Timed timed) {
  bloom::testing::TempFolder folder;
  const fs::path file = folder / bloom::Store::kFileName;
  const fs::path full = folder / "full.db";
  if (saved == Saved::full) WriteFullStore(full);
  for (auto _ : state) {
    state.PauseTiming();
    bloom::Services::Current().Reset();
    RemoveStoreFiles(file);
    if (saved == Saved::full) fs::copy_file(full, file);
    state.ResumeTiming();
    timed(file);
  }
  bloom::Services::Current().Reset();
}

void BM_PlayerDataFirstUse(benchmark::State& state, Saved saved) {
  RunFromSavedState(state, saved, [](const fs::path& file) {
    bloom::Store::SetCurrent(bloom::Store::OpenFile(file));
    benchmark::DoNotOptimize(PlayerData::LastPlayedLevel());
  });
}

void BM_StoreOpen(benchmark::State& state, Saved saved) {
  RunFromSavedState(state, saved, [](const fs::path& file) {
    bloom::Store::SetCurrent(bloom::Store::OpenFile(file));
    benchmark::DoNotOptimize(bloom::Store::Current().HasKey("curLocalLevel"));
  });
}

// What every later change costs: one integer written and flushed, as a level
// win does two or three times.
void BM_StoreWriteAndFlush(benchmark::State& state) {
  bloom::testing::TempFolder folder;
  auto store = bloom::Store::OpenInDataFolder(folder.path());
  int value = 0;
  for (auto _ : state) {
    store->SetInt("LevelStars0", ++value);
    benchmark::DoNotOptimize(store->Flush());
  }
}

BENCHMARK_CAPTURE(BM_PlayerDataFirstUse, fresh, Saved::fresh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayerDataFirstUse, full, Saved::full)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreOpen, fresh, Saved::fresh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StoreOpen, full, Saved::full)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreWriteAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game

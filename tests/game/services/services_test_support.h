#pragma once
// Each services test starts as a new process would on a new device: an
// engine, a fresh memory-only store, no PlayerData, no live analytics
// controller, no attribution credentials, events recorded in memory and the
// wall clock at 2020-01-01 00:00:00 UTC, with the game's own content.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/store/store.h"
#include "game/progress/player_data.h"
#include "game/services/event_sink.h"
#include "game/services/wall_clock.h"

namespace game::testing {

inline std::chrono::system_clock::time_point Utc(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days{std::chrono::year{y} / m / d};
}

// A folder of its own under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("bloom-services-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses the content folder at `root` while alive.
class ContentRoot {
 public:
  explicit ContentRoot(std::filesystem::path root) : previous_(bloom::Resources::ContentRoot()) {
    bloom::Resources::SetContentRoot(std::move(root));
    bloom::Resources::ClearCache();
  }
  ~ContentRoot() {
    bloom::Resources::SetContentRoot(previous_);
    bloom::Resources::ClearCache();
  }
  ContentRoot(const ContentRoot&) = delete;
  ContentRoot& operator=(const ContentRoot&) = delete;

 private:
  std::filesystem::path previous_;
};

class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    RecordEvents();
    SetWallClock(Utc(2020, 1, 1));
  }
  ~ServicesTest() override {
    WallClock::SetForTests(nullptr);
    bloom::Services::Current().Reset();
  }

  // A new process on the same store: everything else process-wide starts
  // afresh, and events are recorded anew.
  void NewProcess() {
    std::unique_ptr<bloom::Store> store = bloom::Store::ReleaseCurrent();
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(std::move(store));
    RecordEvents();
  }
  void RecordEvents() {
    auto recorder = std::make_unique<EventRecorder>();
    events = recorder.get();
    EventSink::SetCurrent(std::move(recorder));
  }

  static void SetWallClock(std::chrono::system_clock::time_point now) {
    WallClock::SetForTests([now] { return now; });
  }
  // Whole engine frames of `dt` game seconds each (time scale 1).
  void RunFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine.Frame(dt);
  }

  ContentRoot content{BLOOM_CONTENT_DIR};
  bloom::LogCapture logged;
  bloom::Engine engine;
  EventRecorder* events = nullptr;  // owned by the current sink
};

}  // namespace game::testing

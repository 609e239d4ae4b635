// The window's manners: its placement kept in the store between runs, and the
// game paused while the window is away. The pause is played on the real play
// scene with every game module, through a display that reports focus events
// as the window's does.

#include "app/window_manners.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "app/engine_setup.h"
#include "app/registration.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/liquid/liquid_particle.h"
#include "game/play/level_session.h"
#include "game/progress/player_data.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Each placement is read back through a newly opened store, after the one that saved it has
// closed, so the values have to come from the folder and not from memory.
TEST(WindowPlacementSettings, SurviveClosingAndOpeningTheStore) {
  const fs::path folder = fs::temp_directory_path() / ("bloom_window_settings_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const bloom::WindowPlacement placements[] = {
      {.x = 120, .y = 64, .width = 600, .height = 1000, .fullscreen = false},
      {.x = -1500,
       .y = -20,
       .width = 540,
       .height = 960,
       .fullscreen = true},  // a screen left of the primary
  };
  // Both placements use the same folder in turn, so the second save also has to overwrite the
  // first, with fullscreen going from 0 to 1.
  for (const bloom::WindowPlacement& saved : placements) {
    {
      auto store = bloom::Store::OpenInDataFolder(folder);
      SaveWindowPlacement(*store, saved);
      ASSERT_TRUE(store->Flush());
    }
    auto store = bloom::Store::OpenInDataFolder(folder);
    EXPECT_EQ(LoadWindowPlacement(*store), saved);
    // The raw keys are checked as well: renaming one in both save and load would pass the line
    // above, yet lose placements stored earlier.
    EXPECT_EQ(store->GetInt("WindowWidth"), saved.width);
    EXPECT_EQ(store->GetInt("WindowFullscreen"), saved.fullscreen ? 1 : 0);
  }
  fs::remove_all(folder);
}

TEST(WindowPlacementSettings, MissingOrSenselessValuesOpenTheDefaultWindow) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> stored;
  };
  // One missing coordinate or a size of zero or less rejects the whole placement; the good values
  // beside it are not used. Negative positions are fine, as the test above shows.
  const Case cases[] = {
      {"nothing stored", {}},
      {"no width", {{"WindowX", 10}, {"WindowY", 20}, {"WindowHeight", 960}}},
      {"no position", {{"WindowX", 10}, {"WindowWidth", 540}, {"WindowHeight", 960}}},
      {"zero width", {{"WindowX", 10}, {"WindowY", 20}, {"WindowWidth", 0}, {"WindowHeight", 960}}},
      {"negative height", {{"WindowX", 10}, {"WindowY", 20}, {"WindowWidth", 540}, {"WindowHeight", -960}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = bloom::Store::OpenInMemory();
    for (const auto& [key, value] : c.stored) store->SetInt(key, value);
    EXPECT_EQ(LoadWindowPlacement(*store), std::nullopt);
  }
}

// A headless display that reports the focus events a test hands it, as the window does.
class FocusingDisplay : public bloom::Display {
 public:
  int width() const override { return 540; }
  int height() const override { return 960; }
  bool headless() const override { return true; }
  void Present(const bloom::PixelSurface&) override {}
  bloom::Vec2 WindowToScreen(bloom::Vec2 window) const override { return window; }
  // Hands the events over and leaves the list empty, so each is reported once however often the
  // display is asked.
  std::vector<bloom::FocusEvent> TakeFocusEvents() override { return std::exchange(events, {}); }

  std::vector<bloom::FocusEvent> events;
};

// Sets up the whole game on an in-memory store, with a display whose focus events the test
// controls. Content root, services and store are shared by the process, so they are set before the
// modules are added, and the destructor resets the services and puts the content root back.
class PausedGameTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  PausedGameTest() : previousRoot_(bloom::Resources::ContentRoot()) {
    RegisterEverything();
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    game::LevelSession::Reset();
    auto owned = std::make_unique<FocusingDisplay>();
    // The raw pointer is taken before the move, which leaves owned empty; Frames needs it to hand
    // in events.
    display = owned.get();
    AddGameModules(engine, std::move(owned), nullptr).render.SetScreenDrawing(false);
  }
  ~PausedGameTest() override {
    bloom::Services::Current().Reset();
    bloom::Resources::SetContentRoot(previousRoot_);
  }

  // What the frame loop does: the window's events first, then the frame.
  void Frames(int n, std::vector<bloom::FocusEvent> events = {}) {
    // Set once before the loop: the first frame takes all the events and the later ones find none.
    display->events = std::move(events);
    for (int i = 0; i < n; ++i) {
      PassFocusEvents(*display, engine);
      engine.Frame(kFrame);
    }
  }

  std::vector<bloom::Vec3> WaterPositions() {
    std::vector<bloom::Vec3> out;
    // The results are compared as whole lists, so the number of enabled particles and their order
    // count as well as the positions.
    for (bloom::LiquidParticle* p : bloom::LiquidParticle::EnabledIn(engine.activeScene()))
      out.push_back(p->transform().position());
    return out;
  }

  bloom::Engine engine;
  FocusingDisplay* display = nullptr;

 private:
  fs::path previousRoot_;
};

TEST_F(PausedGameTest, LosingFocusFreezesWaterTimeAndSoundUntilTheWindowIsBack) {
  StoreLevelToPlay(1);
  ASSERT_TRUE(engine.LoadSceneNow("PlayScene"));
  Frames(30);  // the water is falling
  auto* speaker = engine.activeScene().CreateObject("Speaker")->AddComponent<bloom::AudioSource>();
  speaker->clip = bloom::Resources::Load<bloom::AudioClip>("Sounds/WaterDrop");
  ASSERT_TRUE(speaker->clip);
  const double length = speaker->clip->length();
  // More than 4 frames, less the 2 played below, leaves at least 2, so framesLeft - 2 further down
  // cannot be negative.
  ASSERT_GT(length, 4 * kFrame);
  speaker->Play();
  Frames(2);
  const double played = 2 * kFrame;
  const double time = bloom::Time::time();
  const auto water = WaterPositions();
  ASSERT_FALSE(water.empty());

  // Five seconds' worth of frames without focus. Time and water are compared for exact equality,
  // since a paused frame may not advance them even slightly.
  Frames(300, {bloom::FocusEvent::FocusLost});
  EXPECT_TRUE(engine.paused());
  EXPECT_EQ(bloom::Time::time(), time);
  EXPECT_EQ(WaterPositions(), water);
  // A held sound still counts as playing; it is neither stopped nor finished.
  EXPECT_TRUE(speaker->isPlaying());
  // Focus alone does not resume the game: a minimised window also has to be restored.
  Frames(60, {bloom::FocusEvent::Minimised, bloom::FocusEvent::FocusGained});  // still minimised
  EXPECT_EQ(WaterPositions(), water);

  // With the last reason to pause gone, this same frame already runs, so it counts towards the
  // sound's remaining length.
  Frames(1, {bloom::FocusEvent::Restored});
  EXPECT_FALSE(engine.paused());
  EXPECT_GT(bloom::Time::time(), time);
  // The sound plays what was left of it, to the frame.
  const int framesLeft = static_cast<int>((length - played) / kFrame);
  // With 20 frames left, the one already run and these 18 make 19, just inside the clip. The 3
  // after them make 22, past its end, which allows for the fraction of a frame cut off by the
  // cast.
  Frames(framesLeft - 2);
  EXPECT_TRUE(speaker->isPlaying());
  Frames(3);
  EXPECT_FALSE(speaker->isPlaying());
  EXPECT_NE(WaterPositions(), water);
}

}  // namespace
}  // namespace app

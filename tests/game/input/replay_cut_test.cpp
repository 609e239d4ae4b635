// A stroke over one of the game's test levels, played headless twice: first
// from a stroke replay while the input is recorded, then from that
// recording. Both runs must end the same way and leave the same ground.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/registration.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/inject/injection.h"
#include "engine/input/input_module.h"
#include "engine/input/replay.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/store.h"
#include "game/play/level_session.h"
#include "game/progress/player_data.h"
#include "game/terrain/destruction2d.h"

namespace inputtest {
namespace {

// Water falls past a strip of ground (x 0.4 to 3.4, y -3.4 to -2.2) into a loss zone.
constexpr int kLevel = 902;
constexpr int kFrames = 360;
constexpr long kStrokeFrame = 30;
// Down through the left of the ground: every step of 0.4 by 0.5 cuts a segment.
const char* const kStroke = R"({"strokes": [{"frame": 30, "step": 3,
    "points": [[0.6, -1.8], [1.0, -2.3], [1.4, -2.8], [1.8, -3.3]]}]})";

void RegisterKinds() { app::RegisterEverything(); }

bloom::Vec2 WorldToScreen(bloom::Vec2 world) {
  const bloom::Camera* camera = bloom::Camera::main();
  return camera ? camera->WorldToScreenPoint({world, 0}).xy() : world;
}

int OpaquePixels(const bloom::Texture& texture) {
  int count = 0;
  for (int y = 0; y < texture.height(); ++y)
    for (int x = 0; x < texture.width(); ++x) count += texture.GetPixel(x, y).a >= 128;
  return count;
}

struct RunResult {
  game::LevelReport report;
  std::vector<std::uint8_t> ground;  // the ground's picture at the end, RGBA rows
  int opaqueBeforeStroke = 0;
  int opaqueAtEnd = 0;
};

class ReplayCutTest : public ::testing::Test {
 protected:
  ReplayCutTest() : previousRoot_(bloom::Resources::ContentRoot()) {
    RegisterKinds();
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
  }
  ~ReplayCutTest() override {
    engine_.reset();
    std::filesystem::remove(recording_);
    bloom::Resources::SetContentRoot(previousRoot_);
  }

  // The play scene on the test level, driven by the document, as the headless runner does.
  RunResult Play(bloom::ReplayDocument document, bloom::InputRecorder* recorder) {
    engine_.reset();
    engine_ = std::make_unique<bloom::Engine>();
    engine_->AddModule<bloom::InjectModule>();
    auto& input = engine_->AddModule<bloom::InputModule>(
        std::make_unique<bloom::ReplayInputSource>(std::move(document), WorldToScreen));
    input.SetRecorder(recorder);
    engine_->AddModule<bloom::PhysicsModule>();
    engine_->AddModule<bloom::RenderModule>(bloom::CreateHeadlessDisplay());
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    game::LevelsPackManager& pack = game::PlayerData::packs()[0];
    pack.lastOpenedLevel.setVal(kLevel);
    pack.curLocalLevel.setVal(kLevel);
    game::LevelSession::Reset();

    RunResult result;
    EXPECT_TRUE(engine_->LoadSceneNow("PlayScene"));
    engine_->Frame(kFrame);  // the level loads in the first frame
    game::Destruction2D* ground = MakeGroundDestructible();
    if (!ground) {
      ADD_FAILURE() << "level " << kLevel << " has no ground";
      return result;
    }
    bloom::Handle<bloom::SpriteRenderer> picture(ground->gameObject().GetComponent<bloom::SpriteRenderer>());
    for (long frame = 2; frame < kStrokeFrame; ++frame) engine_->Frame(kFrame);
    if (picture && picture->sprite()) result.opaqueBeforeStroke = OpaquePixels(*picture->sprite()->texture());
    for (long frame = kStrokeFrame; frame <= kFrames && !game::LevelSession::Ended(); ++frame)
      engine_->Frame(kFrame);
    result.report = game::LevelSession::Report();
    if (picture && picture->sprite()) {
      const bloom::Texture& texture = *picture->sprite()->texture();
      result.opaqueAtEnd = OpaquePixels(texture);
      result.ground.assign(texture.pixels(),
                           texture.pixels() + std::size_t(texture.width()) * texture.height() * 4);
    }
    return result;
  }

  // The level's ground object, destructible (content may not mark it so yet).
  game::Destruction2D* MakeGroundDestructible() {
    bloom::GameObject* ground = nullptr;
    engine_->activeScene().ForEachObject([&](bloom::GameObject& o) {
      if (!ground && o.name() == "Ground" && o.GetComponent<bloom::SpriteRenderer>()) ground = &o;
    });
    if (!ground) return nullptr;
    if (auto* existing = ground->GetComponent<game::Destruction2D>()) return existing;
    return ground->AddComponent<game::Destruction2D>();
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  std::unique_ptr<bloom::Engine> engine_;
  std::filesystem::path previousRoot_;
  std::filesystem::path recording_ = std::filesystem::temp_directory_path() /
                                     ("bloom_gameinput_replay_" + std::to_string(::getpid()) + ".json");
};

TEST_F(ReplayCutTest, RecordedStrokeReplaysToTheSameOutcomeAndGround) {
  auto strokes = bloom::ParseReplay(nlohmann::json::parse(kStroke), "stroke");
  ASSERT_TRUE(strokes);
  bloom::InputRecorder recorder(recording_.string());
  const RunResult first = Play(*strokes, &recorder);
  ASSERT_TRUE(recorder.Save());
  // The stroke really cut: the ground lost part of its picture.
  ASSERT_GT(first.opaqueBeforeStroke, 0);
  EXPECT_LT(first.opaqueAtEnd, first.opaqueBeforeStroke);

  auto recorded = bloom::LoadReplayFile(recording_.string());
  ASSERT_TRUE(recorded);
  EXPECT_TRUE(recorded->strokes.empty());
  EXPECT_FALSE(recorded->frames.empty());
  const RunResult second = Play(*recorded, nullptr);

  EXPECT_EQ(second.report.level, kLevel);
  EXPECT_EQ(second.report.outcome, first.report.outcome);
  EXPECT_EQ(second.report.stars, first.report.stars);
  EXPECT_EQ(second.report.drops, first.report.drops);
  EXPECT_EQ(second.report.lost, first.report.lost);
  EXPECT_EQ(second.report.frames, first.report.frames);
  EXPECT_EQ(second.opaqueAtEnd, first.opaqueAtEnd);
  EXPECT_TRUE(second.ground == first.ground) << "the ground pictures differ";
}

}  // namespace
}  // namespace inputtest

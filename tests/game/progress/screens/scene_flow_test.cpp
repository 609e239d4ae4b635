// The whole way through the game's scenes, headless, with clicks where the
// buttons are drawn: start -> levels -> level 3 -> its recorded solution wins
// -> next -> home -> start; and next after a win of the pack's last level.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/input/replay.h"
#include "game/play/game_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"
#include "game/ui/win_dialog.h"
#include "tests/game/progress/screens/screens_test_support.h"

namespace game {
namespace {

class SceneFlowTest : public screenstest::MenuScenes {
 protected:
  // Plays the level's recorded solution from the tests' level folder, its
  // frames counted from now.
  void PlaySolution(int level) {
    const std::string name = "Level" + std::to_string(level) + ".json";
    std::ifstream file(std::string(BLOOM_SOURCE_DIR) + "/tests/levels/" + name);
    auto doc = bloom::ParseReplay(nlohmann::json::parse(file), name);
    ASSERT_TRUE(doc.has_value());
    const bloom::ReplayFrames frames = bloom::StrokesToFrames(doc->strokes, app::MainCameraWorldToScreen);
    const long last = frames.rbegin()->first;
    for (long f = 1; f <= last; ++f) {
      if (auto it = frames.find(f); it != frames.end()) input_->events = it->second;
      Frames(1);
    }
  }
};

TEST_F(SceneFlowTest, StartLevelsLevelThreeWinNextHomeStart) {
  Open("StartScene");
  EXPECT_EQ(engine_.activeScene().name(), "StartScene");
  Click("UI/LevelsButton");
  ASSERT_EQ(engine_.activeScene().name(), "LevelsScene");
  Click("UI/Scroll/Content/Sheet1/Level3");
  ASSERT_EQ(engine_.activeScene().name(), "PlayScene");
  EXPECT_EQ(LevelSession::Report().level, 0);  // the level starts with the scene's first frame
  Frames(1);
  EXPECT_EQ(LevelSession::Report().level, 3);

  PlaySolution(3);
  for (int i = 0; i < 1200 && !LevelSession::Finished(); ++i) Frames(1);
  ASSERT_EQ(LevelSession::Report().outcome, LevelOutcome::won);
  ASSERT_TRUE(WinDialog::instance() && WinDialog::instance()->shown());
  Frames(150);  // the dialog slides in and the stars fly
  LevelsPackManager& pack = *GameManager::curLevelsPack();
  EXPECT_EQ(pack.GetLevelAccess(3), LevelAccessType::done);

  Click("UI/WinDialog/NextButton");
  ASSERT_EQ(engine_.activeScene().name(), "PlayScene");
  EXPECT_EQ(pack.curLocalLevel.val(), 4);
  EXPECT_EQ(pack.lastOpenedLevel.val(), 4);
  Frames(1);
  EXPECT_EQ(LevelSession::Report().level, 4);

  Click("UI/TopBar/HomeButton");
  ASSERT_EQ(engine_.activeScene().name(), "StartScene");
  Frames(1);  // the new scene's buttons read the progress before their first frame
  EXPECT_EQ(Get<bloom::TextLabel>("UI/PlayButton/Level")->text(), "(Level 4)");
  Click("UI/LevelsButton");
  ASSERT_EQ(engine_.activeScene().name(), "LevelsScene");
  Frames(1);
  EXPECT_EQ(Get<bloom::TextLabel>("UI/TopBar/Progress")->text(), "Level 1/40");
  EXPECT_TRUE(Find("UI/Scroll/Content/Sheet1/Level3/Done")->activeSelf());
}

TEST_F(SceneFlowTest, NextAfterWinningTheLastLevelPlaysItAgain) {
  LevelsPackManager& pack = *GameManager::curLevelsPack();
  for (int level = 1; level < 40; ++level) {
    pack.curLocalLevel.setVal(level);
    PlayerData::LevelDone(1);
  }
  pack.lastOpenedLevel.setVal(40);  // the selection opens on the last level's sheet
  Open("LevelsScene");
  Click("UI/Scroll/Content/Sheet2/Level40");
  ASSERT_EQ(engine_.activeScene().name(), "PlayScene");
  Frames(1);
  ASSERT_EQ(LevelSession::Report().level, 40);

  PlaySolution(40);
  for (int i = 0; i < 1200 && !LevelSession::Finished(); ++i) Frames(1);
  ASSERT_EQ(LevelSession::Report().outcome, LevelOutcome::won);
  Frames(150);
  EXPECT_EQ(pack.GetLevelAccess(40), LevelAccessType::done);

  Click("UI/WinDialog/NextButton");
  ASSERT_EQ(engine_.activeScene().name(), "PlayScene");
  EXPECT_EQ(pack.curLocalLevel.val(), 40);
  Frames(1);
  EXPECT_EQ(LevelSession::Report().level, 40);
  EXPECT_EQ(LevelSession::Report().outcome, LevelOutcome::playing);
}

}  // namespace
}  // namespace game

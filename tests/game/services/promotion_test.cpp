// The start screen's promotion video and the on-screen log, in the game's
// own scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/link_opener.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/services/debug_log.h"
#include "game/services/tovi_ads.h"
#include "tests/game/progress/screens/screens_test_support.h"

namespace game {
namespace {

class PromotionTest : public screenstest::MenuScenes {
 protected:
  PromotionTest() {
    // Collects links instead of opening them. The handler holds `this`, so the destructor must
    // remove it before the fixture is gone.
    bloom::SetLinkHandler([this](std::string_view url) {
      opened_.emplace_back(url);
      return true;
    });
  }
  ~PromotionTest() override { bloom::SetLinkHandler({}); }
  bool Shown() const { return Find("UI/Promo/Screen")->activeSelf() && Find("UI/Promo/Frame")->activeSelf(); }
  // Not the negation of Shown(): with only one of the two objects active both return false, so a
  // half-shown promotion fails either check.
  bool Hidden() const {
    return !Find("UI/Promo/Screen")->activeSelf() && !Find("UI/Promo/Frame")->activeSelf();
  }

  std::vector<std::string> opened_;
};

TEST_F(PromotionTest, OnAFreshStoreItShowsOneSecondAfterTheVideoPreparedAndNeverAgainAfterItsButton) {
  Open("StartScene");
  ToviAds* ads = Get<ToviAds>("UI/Promo");
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(ads->videoPlayer()->isPrepared());
  // The player prepares as the scene starts and tells its listeners in that first frame.
  const double prepared = bloom::Time::time();
  // With frames of 1/60 s the loop ends 59 frames after preparation, its last check being at 0.983
  // s; two more frames reach 1.017 s. The margin of a frame and a half keeps rounding from
  // changing the count.
  while (bloom::Time::time() < prepared + 1 - 1.5 / 60) {
    Frames(1);
    ASSERT_TRUE(Hidden()) << "at " << bloom::Time::time() - prepared << " s";
  }
  Frames(2);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(ads->videoPlayer()->isPlaying());
  EXPECT_EQ(Get<bloom::Image>("UI/Promo/Screen")->sprite, ads->videoPlayer()->sprite());

  Click("UI/Promo/Frame/GetButton");
  EXPECT_TRUE(Hidden());
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].rfind("https://", 0), 0u) << opened_[0];
  // The default of 1 makes a missing key fail: the button must have stored 0.
  EXPECT_EQ(bloom::Store::Current().GetInt("IsToviAdsUsed", 1), 0);

  Open("StartScene");
  // Three seconds at 60 frames a second, well past the one-second delay.
  Frames(180);
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(Get<ToviAds>("UI/Promo")->videoPlayer()->isPlaying());
}

TEST_F(PromotionTest, TheLogShowsEveryLineWithALineBreakAndF2ShowsAndHidesItAcrossScenes) {
  Open("StartScene");
  DebugLog* log = DebugLog::instance();
  ASSERT_NE(log, nullptr);
  EXPECT_FALSE(log->shown());
  DebugLog::Log("a");
  DebugLog::Log("b");
  EXPECT_EQ(log->logData, "a\r\nb\r\n");
  EXPECT_EQ(log->log->text(), "a\r\nb\r\n");
  PressKey(bloom::Key::F2);
  EXPECT_TRUE(log->shown());
  Open("LevelsScene");
  Frames(1);
  EXPECT_EQ(DebugLog::instance(), log);
  EXPECT_EQ(engine_.FindObjectsOfType<DebugLog>().size(), 1u);
  DebugLog::Log("c");
  EXPECT_EQ(log->log->text(), "a\r\nb\r\nc\r\n");
  // A single press hides the log only if it was still shown after the scene change.
  PressKey(bloom::Key::F2);
  EXPECT_FALSE(log->shown());
}

}  // namespace
}  // namespace game

// The play scene's presentation in the game's own play scene, headless: the
// star award's timeline, the fader, the dialog's title, and taps on the top
// bar that must never reach the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/engine_setup.h"
#include "app/registration.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/inject/injection.h"
#include "engine/render/display.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/play/game_controller.h"
#include "game/play/level_session.h"
#include "game/play/signals.h"
#include "game/progress/player_data.h"
#include "game/ui/fade_scene.h"
#include "game/ui/help_animation.h"
#include "game/ui/stars_panel.h"
#include "game/ui/win_dialog.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Pointer events queued by the test for the next frame.
class TapSource : public bloom::InputSource {
 public:
  void Poll(bloom::InputState& state, long) override {
    for (const bloom::PointerEvent& e : next) state.Apply(e);
    next.clear();
  }
  std::vector<bloom::PointerEvent> next;
};

class PresentationTest : public ::testing::Test {
 protected:
  PresentationTest() : previousRoot_(bloom::Resources::ContentRoot()) {
    app::RegisterEverything();
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    LevelSession::Reset();
    auto source = std::make_unique<TapSource>();
    taps_ = source.get();
    app::AddGameModules(engine_, bloom::CreateHeadlessDisplay(), std::move(source));
    app::StoreLevelToPlay(1);
    EXPECT_TRUE(engine_.LoadSceneNow("PlayScene"));
    Frames(1);
  }
  ~PresentationTest() override { bloom::Resources::SetContentRoot(previousRoot_); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(kFrame);
  }
  void RunUntil(double time) {
    while (bloom::Time::time() + 1e-6 < time) engine_.Frame(kFrame);
  }
  bloom::SignalBus& bus() { return *bloom::InjectModule::ContainerOf(engine_.activeScene())->bus(); }
  void Tap(bloom::Vec2 at) {
    taps_->next = {{bloom::PointerEvent::Kind::MouseDown, at}};
    Frames(1);
    taps_->next = {{bloom::PointerEvent::Kind::MouseUp, at}};
    Frames(1);
  }

  bloom::Engine engine_;
  TapSource* taps_ = nullptr;
  std::filesystem::path previousRoot_;
};

TEST_F(PresentationTest, ThreeStarsFlyInAtOneSecondAndEveryThreeTenthsAfterAndAreOpaqueAt2_6) {
  WinDialog* dialog = WinDialog::instance();
  ASSERT_NE(dialog, nullptr);
  GameController::instance()->stars = 3;
  const std::vector<bloom::Handle<bloom::Image>> stars = dialog->starsPanel->goldStars;
  ASSERT_EQ(stars.size(), 3u);
  const double asked = bloom::Time::time();
  dialog->Show(true);
  EXPECT_EQ(dialog->nameDialog->text(), "Solved Level 1!");
  // A star's tween starts in the frame before its opacity first moves.
  std::vector<double> started(3, -1);
  while (bloom::Time::time() < asked + 2.0) {
    const double before = bloom::Time::time();
    Frames(1);
    for (size_t i = 0; i < 3; ++i)
      if (started[i] < 0 && stars[i]->opacity() > 0) started[i] = before - asked;
  }
  const double expected[] = {1.0, 1.3, 1.6};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(started[i], expected[i], kFrame + 1e-4) << "star " << i;
  RunUntil(asked + 2.5);
  EXPECT_LT(stars[2]->opacity(), 1);
  RunUntil(asked + 2.6 + kFrame);
  EXPECT_FLOAT_EQ(stars[2]->opacity(), 1);
  EXPECT_EQ(stars[2]->gameObject().transform().localScale(), (bloom::Vec3{1, 1, 1}));
}

TEST_F(PresentationTest, NoStarsShowsTheDialogWithoutStarsAndTitlesNameTheLevel) {
  EXPECT_EQ(WinDialog::Title(12), "Solved Level 12!");
  WinDialog* dialog = WinDialog::instance();
  GameController::instance()->stars = 0;
  dialog->Show(true);
  Frames(180);
  for (const auto& star : dialog->starsPanel->goldStars) EXPECT_EQ(star->opacity(), 0);
  EXPECT_NEAR(dialog->gameObject().GetComponent<bloom::RectTransform>()->anchoredPosition().x, 0, 1e-3);
}

TEST_F(PresentationTest, TheCoverClearsAtOpeningFadesInForARestartAndSwitchesOffOnlyWhenClear) {
  FadeScene* fader = FadeScene::instance();
  ASSERT_NE(fader, nullptr);
  bloom::Image* cover = fader->image();
  EXPECT_TRUE(cover->enabled());
  Frames(30);  // 0.4 s of opening, and a little more
  EXPECT_FALSE(cover->enabled());

  fader->FadeIn(1.0f, 0.3f);
  EXPECT_TRUE(cover->enabled());
  EXPECT_EQ(cover->opacity(), 0);
  Frames(9);
  EXPECT_GT(cover->opacity(), 0);
  EXPECT_LT(cover->opacity(), 1);
  Frames(9);
  EXPECT_FLOAT_EQ(cover->opacity(), 1);

  fader->Fade(false);
  Frames(59);
  EXPECT_TRUE(cover->enabled());
  EXPECT_GT(cover->opacity(), 0);
  Frames(1);
  EXPECT_EQ(cover->opacity(), 0);
  EXPECT_FALSE(cover->enabled());
}

// The restart button of the top bar, in screen pixels; the level's ground lies under the bar.
constexpr bloom::Vec2 kRestartButton{144, 900};

TEST_F(PresentationTest, ATapOnTheRestartButtonRestartsWithoutCuttingTheGround) {
  int presses = 0, strokes = 0;
  bloom::Object listener;  // owns this test's subscriptions
  bus().Subscribe<InputDownSignal>(listener, [&] { ++presses; });
  bus().Subscribe<SignalTouch>(listener, [&] { ++strokes; });  // what cuts, and hides the help hand
  bloom::Handle<GameController> before = GameController::instance();
  Tap(kRestartButton);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(strokes, 0);
  // The reload happened at the end of the tap's frame: the old controller is
  // gone (its memory may hold the new one, so no address compare) and a new one plays.
  EXPECT_FALSE(before);
  EXPECT_NE(GameController::instance(), nullptr);
}

TEST_F(PresentationTest, WithTheButtonSwitchedOffTheSameTapIsTheGamesAndHidesTheHelpHand) {
  int presses = 0;
  bloom::Object listener;  // owns this test's subscription
  bus().Subscribe<InputDownSignal>(listener, [&] { ++presses; });
  for (bloom::Button* b : engine_.FindObjectsOfType<bloom::Button>()) b->interactable = false;
  auto* help = engine_.FindObjectOfType<HelpAnimation>();
  Tap(kRestartButton);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(help->gameObject().activeSelf());
}

}  // namespace
}  // namespace game

// The level selection in the game's own scene: which buttons are open,
// solved or locked, the sheet it opens on, paging by arrows, dots and drags,
// the reset with its confirmation, and the start screen's two buttons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_label.h"
#include "game/play/level_pointers.h"
#include "game/progress/game_manager.h"
#include "game/progress/levels_pack_manager.h"
#include "game/progress/screens/levels_ui.h"
#include "game/progress/screens/menu_points.h"
#include "game/progress/screens/scroll_menu.h"
#include "tests/game/progress/screens/screens_test_support.h"

namespace game {
namespace {

using bloom::Key;

// A sheet holds 20 levels: level 20 gives 19 / 20 + 1 = 1 and level 21 gives 20 / 20 + 1 = 2.
std::string ButtonPath(int level) {
  return "UI/Scroll/Content/Sheet" + std::to_string((level - 1) / 20 + 1) + "/Level" + std::to_string(level);
}

class LevelsSceneTest : public screenstest::MenuScenes {
 protected:
  // What a player can tell from a button: whether it takes clicks, and which of its four marks are
  // switched on.
  struct ButtonState {
    bool interactable, number, done, stars, lock;
  };
  ButtonState State(int level) const {
    // The objects are used without a null check, so a scene with this button must be open.
    const std::string b = ButtonPath(level);
    return {Get<bloom::Button>(b)->interactable, Find(b + "/Number")->activeSelf(),
            Find(b + "/Done")->activeSelf(), Find(b + "/Stars")->activeSelf(),
            Find(b + "/Lock")->activeSelf()};
  }
  // 0 is the first sheet and 1 the last. The menu instance exists only with a scene that has one,
  // so open LevelsScene first.
  float Position() const { return ScrollMenu::instance()->scroll()->horizontalNormalizedPosition(); }
  LevelsPackManager& Pack() const { return *GameManager::curLevelsPack(); }
  // Records a win without moving lastOpenedLevel itself. Tests that depend on the sheet shown at
  // opening set that pointer on their own.
  void Win(int level, int stars) {
    Pack().curLocalLevel.setVal(level);
    PlayerData::LevelDone(stars);
  }
};

TEST_F(LevelsSceneTest, AFreshStoreShowsLevelsOneToFourOpenAndTheRestLockedWithoutNumbers) {
  Open("LevelsScene");
  for (int level = 1; level <= 40; ++level) {
    const auto s = State(level);
    const bool open = level <= 4;
    EXPECT_EQ(s.interactable, open) << level;
    EXPECT_EQ(s.number, open) << level;
    EXPECT_EQ(s.lock, !open) << level;
    EXPECT_FALSE(s.done) << level;
    EXPECT_FALSE(s.stars) << level;
    // The text is filled in on locked buttons too, although their number object is switched off.
    EXPECT_EQ(Get<bloom::TextLabel>(ButtonPath(level) + "/Number")->text(), std::to_string(level));
    EXPECT_EQ(Get<LevelsUI>(ButtonPath(level))->levelNumber(), level);
  }
  EXPECT_EQ(Get<bloom::TextLabel>("UI/TopBar/Progress")->text(), "Level 0/40");
}

TEST_F(LevelsSceneTest, SolvedLevelsShowTheDoneMarkAndTheirStarsAndEachWinOpensTheNextLockedLevel) {
  // The wins come before the scene is opened, so the buttons find them when they first read the
  // progress.
  Win(1, 3);
  Win(2, 2);
  Open("LevelsScene");
  for (int level : {1, 2}) {
    const auto s = State(level);
    EXPECT_TRUE(s.done && s.stars && s.number && s.interactable && !s.lock) << level;
  }
  for (int star = 1; star <= 3; ++star) {
    const std::string gold = "/Stars/Slot" + std::to_string(star) + "/Gold";
    EXPECT_TRUE(Find(ButtonPath(1) + gold)->activeSelf()) << star;
    // Level 2 was won with two stars, so slots 1 and 2 are gold and slot 3 is not.
    EXPECT_EQ(Find(ButtonPath(2) + gold)->activeSelf(), star <= 2) << star;
  }
  EXPECT_TRUE(State(5).interactable);
  EXPECT_FALSE(State(5).done);
  // The second win unlocks level 6 in the progress, but its button opens only if the level's
  // description exists.
  EXPECT_EQ(State(6).interactable, LevelExists(6));
  EXPECT_EQ(Get<bloom::TextLabel>("UI/TopBar/Progress")->text(), "Level 2/40");
}

TEST_F(LevelsSceneTest, WinningLevelsOneByOneOpensEveryButtonUpToTheLast) {
  if (PlayableLevelCount() < 40) GTEST_SKIP() << "the pack's levels are not all made yet";
  // Four levels start open, so win n opens level n + 4 and win 36 opens level 40. The last three
  // wins find nothing left to open, and level 40 ends up open but not solved.
  for (int level = 1; level < 40; ++level) Win(level, 2);
  Open("LevelsScene");
  for (int level = 1; level <= 40; ++level) {
    const auto s = State(level);
    EXPECT_TRUE(s.interactable && s.number && !s.lock) << level;
    EXPECT_EQ(s.done, level < 40) << level;
  }
  EXPECT_EQ(Get<bloom::TextLabel>("UI/TopBar/Progress")->text(), "Level 39/40");
}

// The game's content with level 40's description left out: every other
// file and folder is a link into the real content.
class ContentWithoutLastLevel {
 public:
  // The process id in the folder name keeps test processes that run at the same time apart.
  ContentWithoutLastLevel()
      : root_(std::filesystem::temp_directory_path() / ("bloom-no-level40-" + std::to_string(::getpid()))) {
    namespace fs = std::filesystem;
    // A relative link target is resolved from the link's own folder, so this path has to be
    // absolute for the links to work.
    const fs::path real = BLOOM_CONTENT_DIR;
    // Clears a folder left by an earlier process with the same id, since making a link fails where
    // one already exists.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Levels");
    for (const auto& entry : fs::directory_iterator(real)) {
      // Levels is made as a real folder and filled link by link. A link to the whole folder would
      // bring level 40 back in.
      if (entry.path().filename() != "Levels")
        fs::create_symlink(entry.path(), root_ / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(real / "Levels")) {
      if (entry.path().filename() != "Level40.json")
        fs::create_symlink(entry.path(), root_ / "Levels" / entry.path().filename());
    }
  }
  ~ContentWithoutLastLevel() {
    std::error_code ignored;
    // Removes the links themselves and does not follow them, so the real content stays. The error
    // code form keeps the destructor from throwing on a file error.
    std::filesystem::remove_all(root_, ignored);
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

TEST_F(LevelsSceneTest, AnOpenLevelWithoutADescriptionShowsLockedAndIgnoresClicks) {
  ContentWithoutLastLevel content;
  // Must come before the scene is opened, as the buttons look for descriptions then. The fixture's
  // destructor puts the earlier root back.
  bloom::Resources::SetContentRoot(content.root());
  ASSERT_EQ(PlayableLevelCount(), 39);
  // Enough wins that level 40 is open in the store.
  for (int level = 1; level < 40; ++level) Win(level, 1);
  ASSERT_EQ(Pack().GetLevelAccess(40), LevelAccessType::open);
  // A known value other than 40, so the check at the end would notice if the click had moved the
  // pointer.
  Pack().lastOpenedLevel.setVal(1);
  Open("LevelsScene");
  const auto s = State(40);
  EXPECT_FALSE(s.interactable);
  EXPECT_TRUE(s.lock);
  EXPECT_FALSE(s.number);
  EXPECT_TRUE(State(39).interactable);
  // Calls the handler directly, because a click would already be stopped by the disabled button.
  // The handler has to refuse by itself.
  Get<LevelsUI>(ButtonPath(40))->OnLevel();
  Frames(2);
  EXPECT_EQ(engine_.activeScene().name(), "LevelsScene");
  EXPECT_EQ(Pack().lastOpenedLevel.val(), 1);
}

TEST_F(LevelsSceneTest, OpensOnTheSheetOfTheLevelLastStartedWithoutAGlide) {
  const struct {
    int last;
    // Levels 20 and 21 lie on either side of the sheet border. 256 is beyond the pack's 40 levels
    // and must still land on the last sheet.
    float position;
  } cases[] = {{1, 0}, {20, 0}, {21, 1}, {40, 1}, {256, 1}};
  for (const auto& c : cases) {
    Pack().lastOpenedLevel.setVal(c.last);
    Open("LevelsScene");
    // Open has run a single frame, so an exact match here rules out a view that is still gliding.
    EXPECT_EQ(Position(), c.position) << c.last;
    const auto& dots = MenuPoints::instance()->points;
    ASSERT_EQ(dots.size(), 2u);
    // With two sheets the position, 0 or 1, is also the index of the sheet's dot.
    EXPECT_EQ(dots[static_cast<size_t>(c.position)]->color, MenuPoints::instance()->activeColor) << c.last;
    EXPECT_EQ(Get<bloom::Button>("UI/Nav/Left")->interactable, c.position == 1) << c.last;
  }
}

TEST_F(LevelsSceneTest, ArrowsDotsAndDragsPageAndTheViewRestsOnASheet) {
  Open("LevelsScene");
  Click("UI/Nav/Right");
  // 70 frames at 1/60 s are about 1.2 seconds, enough for the glide to finish and the position to
  // be exact.
  Frames(70);
  EXPECT_EQ(Position(), 1);
  EXPECT_TRUE(Get<bloom::Button>("UI/Nav/Left")->interactable);
  Click("UI/Nav/Right");  // no sheet further right: nothing moves
  Frames(5);
  EXPECT_EQ(Position(), 1);
  Click("UI/Nav/Dots/Dot1");
  Frames(70);
  EXPECT_EQ(Position(), 0);
  // A drag that starts on a level button pages and does not open the level.
  const bloom::Vec2 from = ScreenCentre(ButtonPath(7));
  input_->events = {{bloom::PointerEvent::Kind::MouseDown, from}};
  Frames(1);
  // Ten moves of 32 pixels, one per frame, pull the content 320 pixels to the left. The queue is
  // emptied at each frame, so each step needs its own event.
  for (int i = 1; i <= 10; ++i) {
    input_->events = {{bloom::PointerEvent::Kind::MouseMove, {from.x - 32.0f * i, from.y}}};
    Frames(1);
  }
  input_->events = {{bloom::PointerEvent::Kind::MouseUp, {from.x - 320, from.y}}};
  Frames(80);
  EXPECT_EQ(Position(), 1);
  EXPECT_EQ(engine_.activeScene().name(), "LevelsScene");
  // A short drag falls back to the sheet it started on.
  input_->events = {{bloom::PointerEvent::Kind::MouseDown, {270, 500}}};
  Frames(1);
  // 100 pixels to the right heads for the first sheet but does not go far enough to change to it.
  input_->events = {{bloom::PointerEvent::Kind::MouseMove, {370, 500}}};
  Frames(1);
  input_->events = {{bloom::PointerEvent::Kind::MouseUp, {370, 500}}};
  Frames(80);
  EXPECT_EQ(Position(), 1);
  PressKey(Key::Left);
  Frames(70);
  EXPECT_EQ(Position(), 0);
}

TEST_F(LevelsSceneTest, ALevelButtonSetsBothPointersAndOpensThePlayScene) {
  Open("LevelsScene");
  Click(ButtonPath(3));
  // Click runs two frames, one for the press and one for the release, and the new scene is active
  // by the end of them.
  EXPECT_EQ(engine_.activeScene().name(), "PlayScene");
  EXPECT_EQ(Pack().curLocalLevel.val(), 3);
  EXPECT_EQ(Pack().lastOpenedLevel.val(), 3);
  EXPECT_EQ(PlayerData::LastPlayedLevel(), 3);
}

TEST_F(LevelsSceneTest, ResetDeletesEverythingOnlyAfterTheConfirmationAndKeepsTheProgressInMemory) {
  Win(1, 3);
  Open("LevelsScene");
  bloom::Store& store = bloom::Store::Current();
  ASSERT_TRUE(store.HasKey("LevelAccess0"));
  Click("UI/Reset");
  EXPECT_TRUE(Find("UI/Confirm")->activeSelf());
  EXPECT_TRUE(store.HasKey("LevelAccess0"));
  // The question covers the screen: a level button under it cannot be hit.
  Click(ButtonPath(2));
  EXPECT_EQ(engine_.activeScene().name(), "LevelsScene");
  PressKey(Key::Escape);  // answers no, and stays on this screen
  EXPECT_FALSE(Find("UI/Confirm")->activeSelf());
  EXPECT_EQ(engine_.activeScene().name(), "LevelsScene");
  Click("UI/Reset");
  Click("UI/Confirm/Card/KeepButton");
  EXPECT_FALSE(Find("UI/Confirm")->activeSelf());
  EXPECT_TRUE(store.HasKey("LevelAccess0"));
  Click("UI/Reset");
  Click("UI/Confirm/Card/DeleteButton");
  EXPECT_FALSE(Find("UI/Confirm")->activeSelf());
  EXPECT_TRUE(Find("UI/ResetNotice")->activeSelf());
  EXPECT_FALSE(store.HasKey("LevelAccess0"));
  EXPECT_FALSE(store.HasKey("curLocalLevel"));
  // The deletion empties the store, while the record already loaded keeps its state until the next
  // start.
  EXPECT_EQ(Pack().GetLevelAccess(1), LevelAccessType::done);
  // 200 frames are about 3.3 seconds, by which time the notice has hidden itself.
  Frames(200);
  EXPECT_FALSE(Find("UI/ResetNotice")->activeSelf());
}

TEST_F(LevelsSceneTest, StartScreenButtonsBackAndEscapeFollowTheSceneFlow) {
  Pack().lastOpenedLevel.setVal(2);
  Open("StartScene");
  EXPECT_EQ(Get<bloom::TextLabel>("UI/PlayButton/Level")->text(), "(Level 2)");
  Click("UI/LevelsButton");
  EXPECT_EQ(engine_.activeScene().name(), "LevelsScene");
  Click("UI/TopBar/BackButton");
  EXPECT_EQ(engine_.activeScene().name(), "StartScene");
  Click("UI/LevelsButton");
  PressKey(Key::Escape);
  EXPECT_EQ(engine_.activeScene().name(), "StartScene");
  Click("UI/PlayButton");
  EXPECT_EQ(engine_.activeScene().name(), "PlayScene");
  // The start screen's play button uses the level last started and leaves that pointer at 2.
  EXPECT_EQ(PlayerData::LastPlayedLevel(), 2);
  // Leaving the play scene leads to the level selection, even though it was entered from the start
  // screen.
  PressKey(Key::Escape);
  EXPECT_EQ(engine_.activeScene().name(), "LevelsScene");
}

// The sheet nearest to a position, for a menu of two and of three sheets
// built on an empty scene.
TEST_F(LevelsSceneTest, TheNearestSheetOfAPositionForTwoAndThreeSheets) {
  // Two sheets rest at 0 and 1, and exactly 0.5 goes to the lower one. Three rest at 0, 0.5 and 1
  // with borders at 0.25 and 0.75, so 0.26 gives sheet 1. Positions outside 0 to 1 give the first
  // or last sheet.
  const struct {
    int sheets;
    float position;
    int step;
  } cases[] = {{2, 0, 0},     {2, 0.3f, 0},  {2, 0.5f, 0},  {2, 0.51f, 1}, {2, 1, 1},
               {2, 1.2f, 1},  {2, -0.2f, 0}, {3, 0.24f, 0}, {3, 0.26f, 1}, {3, 0.74f, 1},
               {3, 0.76f, 2}, {3, 1, 2},     {3, 1.3f, 2},  {3, -0.3f, 0}};
  for (int sheets : {2, 3}) {
    // Loading the scene again for each round keeps the menu of two sheets out of the round with
    // three.
    ASSERT_TRUE(engine_.LoadSceneNow("TerrainDemo"));
    bloom::Scene& scene = engine_.activeScene();
    bloom::GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<bloom::Canvas>();
    bloom::GameObject* view = scene.CreateObject("View", canvas);
    view->AddComponent<bloom::RectTransform>()->SetSizeDelta({540, 600});
    auto* scroll = view->AddComponent<bloom::ScrollRect>();
    bloom::GameObject* content = scene.CreateObject("Content", view);
    auto* rt = content->AddComponent<bloom::RectTransform>();
    rt->SetAnchors({0, 0}, {static_cast<float>(sheets), 1});
    rt->SetPivot({0, 0.5f});
    rt->SetSizeDelta({0, 0});
    scroll->content = rt;
    // The sheets and menuContainer must be in place before the frame below, after which the menu
    // has its count and step.
    for (int k = 0; k < sheets; ++k) scene.CreateObject("Sheet", content);
    auto* menu = view->AddComponent<ScrollMenu>();
    menu->menuContainer = content;
    Frames(1);
    EXPECT_EQ(menu->countMenu, sheets);
    // The step is the distance between neighbouring sheets: 1 for two sheets, 0.5 for three.
    EXPECT_FLOAT_EQ(menu->menuStep, 1.0f / static_cast<float>(sheets - 1));
    for (const auto& c : cases) {
      if (c.sheets != sheets) continue;
      // No frame runs between setting the position and asking for the step, so the menu has no
      // chance to glide away from it.
      scroll->SetHorizontalNormalizedPosition(c.position);
      EXPECT_EQ(menu->GetStepByPos(), c.step) << sheets << " sheets at " << c.position;
    }
  }
}

}  // namespace
}  // namespace game

// Pointer routing: presses that start on an interactable control go to it and
// are claimed, so the game never sees them; everything else stays the game's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "ui_test_support.h"

namespace bloom {
namespace {

using K = PointerEvent::Kind;

class RoutingTest : public uitest::UiScene {
 protected:
  // Adds a centred button whose clicks are recorded by name, in the order they happen. The
  // listener keeps the `name` pointer itself and reads it at click time, so pass a string literal
  // or something else that outlives the button.
  Button* AddButton(const char* name, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
    RectTransform* rt = AddCentred(name, position, size, parent);
    rt->gameObject().AddComponent<Image>();
    Button* b = rt->gameObject().AddComponent<Button>();
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  std::vector<std::string> clicks;
};

// The button covers (220..320, 455..505) on the screen.
constexpr Vec2 kOnButton{270, 480};
// 95 units above the button's top edge at 505, so a pointer here is clearly off it.
constexpr Vec2 kBesideButton{270, 600};

TEST_F(RoutingTest, APressOnAButtonIsClaimedAndClicksItOnRelease) {
  AddButton("Play", {0, 0}, {100, 50});
  Queue(K::MouseDown, kOnButton);
  Frame();
  EXPECT_TRUE(input().mousePressClaimed());
  EXPECT_TRUE(clicks.empty());
  // Moves to (275, 485), still inside the button, so the release below counts as a click.
  Queue(K::MouseMove, kOnButton + Vec2{5, 5});
  Frame();
  EXPECT_TRUE(input().mousePressClaimed());  // the whole press stays the UI's
  Queue(K::MouseUp, kOnButton + Vec2{5, 5});
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
  Queue(K::MouseDown, kBesideButton);  // the next press, elsewhere, is the game's
  Frame();
  EXPECT_FALSE(input().mousePressClaimed());
}

// A click needs both the press and the release on a control that takes presses. The claim is
// settled by the press alone: released away from the button, it was still claimed, while a press
// on a control that is not interactable goes through to the game.
TEST_F(RoutingTest, PressesThatDoNotClick) {
  struct Case {
    const char* what;
    bool interactable;
    bool panelInteractable;
    Vec2 down, up;
    bool claimed;
  };
  const Case cases[] = {
      {"beside the button", true, true, kBesideButton, kBesideButton, false},
      {"released away from the button", true, true, kOnButton, kBesideButton, true},
      {"on a button that is not interactable", false, true, kOnButton, kOnButton, false},
      {"on a button in a panel that takes no presses", true, false, kOnButton, kOnButton, false},
      {"started beside and released on the button", true, true, kBesideButton, kOnButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectTransform* panel = AddRect("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The group sits on the parent, so its flag has to reach the button below it even though the
    // button's own `interactable` is true.
    panel->gameObject().AddComponent<CanvasGroup>()->interactable = c.panelInteractable;
    Button* b = AddButton("Button", {0, 0}, {100, 50}, &panel->gameObject());
    b->interactable = c.interactable;
    clicks.clear();
    Queue(K::MouseDown, c.down);
    Frame();
    // Checked before the release is queued, because the claim is about where the press began.
    EXPECT_EQ(input().mousePressClaimed(), c.claimed);
    Queue(K::MouseUp, c.up);
    Frame();
    EXPECT_TRUE(clicks.empty());
    // Takes the button away with its panel. Otherwise the buttons of earlier cases would stay at
    // the same place and could take the next case's press.
    engine_.DestroyImmediate(&panel->gameObject());
  }
}

TEST_F(RoutingTest, TheTopmostControlTakesThePressAndFingersWorkLikeTheMouse) {
  AddButton("Below", {0, 0}, {100, 50});
  AddButton("Above", {20, 0}, {100, 50});  // later sibling: drawn on top
  // Above covers x 240..340 and Below 220..320, so x = 280 lies on both and the order of siblings
  // has to decide.
  Queue(K::TouchDown, kOnButton + Vec2{10, 0}, 3);
  Frame();
  EXPECT_TRUE(input().touchClaimed(3));
  // Claims are kept apart for the mouse and for each finger id: finger 3 is claimed here and the
  // mouse is not.
  EXPECT_FALSE(input().mousePressClaimed());
  Queue(K::TouchUp, kOnButton + Vec2{10, 0}, 3);
  Frame();
  // x = 225 is left of Above's edge at 240 but still inside Below.
  Tap(kOnButton + Vec2{-45, 0});  // only the lower one is there
  EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(RoutingTest, APressedButtonShowsItsPressedLookWhileThePointerIsOverIt) {
  Button* b = AddButton("Play", {0, 0}, {100, 50});
  Graphic* g = b->targetGraphic();
  Queue(K::MouseDown, kOnButton);
  Frame();
  EXPECT_EQ(g->tint(), b->pressedColor);
  // The button is still held down here. Leaving it brings the normal colour back without waiting
  // for a release.
  Queue(K::MouseMove, kBesideButton);
  Frame();
  EXPECT_EQ(g->tint(), b->normalColor);
  // The change shows after the next frame, with no pointer event needed.
  b->interactable = false;
  Frame();
  EXPECT_EQ(g->tint(), b->disabledColor);
}

TEST_F(RoutingTest, ATogglesClickFlipsItAndTellsItsLiveListeners) {
  RectTransform* rt = AddCentred("Sound", {0, 0}, {100, 50});
  rt->gameObject().AddComponent<Image>();
  Toggle* t = rt->gameObject().AddComponent<Toggle>();
  GameObject* listener = engine_.activeScene().CreateObject("Listener");
  std::vector<bool> heard, heardByGone;
  t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  // The second argument ties the callback to an object. Once that object is destroyed the callback
  // must stay silent, which `heardByGone` checks.
  t->onValueChanged.AddListener([&](bool on) { heardByGone.push_back(on); }, listener);
  engine_.DestroyImmediate(listener);
  ASSERT_TRUE(t->isOn());
  Tap(kOnButton);
  EXPECT_FALSE(t->isOn());
  // Puts the toggle back on without telling anyone, so the second tap turns it off again. That is
  // why `heard` holds two false values and no true one.
  t->SetIsOnWithoutNotify(true);
  t->SetIsOn(true);  // no change, no call
  Tap(kOnButton);
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));
  EXPECT_TRUE(heardByGone.empty());
}

}  // namespace
}  // namespace bloom

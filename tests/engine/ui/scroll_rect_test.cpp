// The horizontal scroll view: dragging, gliding, elastic ends, the
// normalised position, and presses on buttons inside it that turn into drags.
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace bloom {
namespace {

using K = PointerEvent::Kind;

// A full-width view 400 high around the screen's middle, its content three
// views wide, with a button in the middle of the first page.
class ScrollRectTest : public uitest::UiScene {
 protected:
  ScrollRectTest() {
    RectTransform* view = AddRect("View", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 400});
    scroll_ = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content =
        AddRect("Content", {0, 0}, {3, 1}, {0, 0.5f}, {0, 0}, {0, 0}, &view->gameObject());
    scroll_->content = content;
    RectTransform* b = AddCentred("Button", {-540, 0}, {120, 120}, &content->gameObject());
    b->gameObject().AddComponent<Image>();
    button_ = b->gameObject().AddComponent<Button>();
    button_->onClick.AddListener([this] { ++clicks_; });
    Frame();
  }
  // Drags from `from` by dx, in `steps` moves of one frame each.
  void Drag(Vec2 from, float dx, int steps, bool release = true) {
    Queue(K::MouseDown, from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      Queue(K::MouseMove, {from.x + dx * i / steps, from.y});
      Frame();
    }
    if (!release) return;
    Queue(K::MouseUp, {from.x + dx, from.y});
    Frame();
  }
  float x() const { return scroll_->content->anchoredPosition().x; }

  ScrollRect* scroll_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(ScrollRectTest, ADragMovesTheContentWithThePointerAndTheNormalisedPositionFollows) {
  Drag({400, 480}, -270, 9, false);
  EXPECT_FLOAT_EQ(x(), -270);
  // Two views of travel: half a view is a quarter of the way.
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.25f);
  EXPECT_TRUE(scroll_->dragging());
  scroll_->SetHorizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(x(), -1080);
  EXPECT_EQ(scroll_->velocity(), 0);
}

TEST_F(ScrollRectTest, AReleasedFlickGlidesOnSlowsDownAndStops) {
  Drag({450, 480}, -240, 4);
  const float released = x();
  ASSERT_LT(scroll_->velocity(), -1000);  // about 3600 units a second
  float previousStep = 1e9f;
  for (int i = 0; i < 30; ++i) {
    const float before = x();
    Frame();
    const float step = before - x();
    EXPECT_GT(step, 0) << "frame " << i;
    EXPECT_LT(step, previousStep) << "frame " << i;
    previousStep = step;
  }
  EXPECT_LT(x(), released - 300);
  for (int i = 0; i < 900; ++i) Frame();
  EXPECT_EQ(scroll_->velocity(), 0);
  const float rest = x();
  Frame();
  EXPECT_EQ(x(), rest);
}

TEST_F(ScrollRectTest, PulledPastAnEndTheContentLagsThePointerAndSpringsBack) {
  Drag({100, 480}, 300, 10, false);
  EXPECT_GT(x(), 0);
  EXPECT_LT(x(), 150);  // an elastic end gives less than the pull
  EXPECT_LT(scroll_->horizontalNormalizedPosition(), 0);
  Queue(K::MouseUp, {400, 480});
  Frame();
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_NEAR(x(), 0, 0.5f);
  // The far end too, after a glide into it.
  scroll_->SetHorizontalNormalizedPosition(0.9f);
  Drag({450, 480}, -300, 3);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(scroll_->horizontalNormalizedPosition(), 1, 1e-3);
}

TEST_F(ScrollRectTest, ATapOnAButtonInsideClicksItAndADragFromItScrollsWithoutClicking) {
  Tap({270, 480});
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(x(), 0);
  // A wobble within the drag distance is still a tap.
  Drag({270, 480}, -UiModule::kDragDistance + 2, 2);
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(x(), 0);
  Drag({270, 480}, -200, 10, false);
  EXPECT_FALSE(button_->pressed());
  EXPECT_FLOAT_EQ(x(), -200);  // the drag counts from where the press began
  Queue(K::MouseUp, {70, 480});
  Frame();
  EXPECT_EQ(clicks_, 2);
  EXPECT_TRUE(input().mousePressClaimed());
}

TEST_F(ScrollRectTest, DragStartAndEndAreToldOnceAndOnlyForRealDrags) {
  int begun = 0, ended = 0;
  scroll_->onBeginDrag.AddListener([&] { ++begun; });
  scroll_->onEndDrag.AddListener([&] { ++ended; });
  Tap({270, 900});  // outside the view
  Tap({270, 300});  // inside, on no button, without moving
  EXPECT_EQ(begun, 0);
  Drag({270, 300}, -100, 5);
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace bloom

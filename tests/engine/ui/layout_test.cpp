// Anchored layout: where rectangles land on the canvas, nested and scaled,
// and how the canvas follows the screen's size.
#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace bloom {
namespace {

class LayoutTest : public uitest::UiScene {};

// The tolerance absorbs float rounding in the layout sums, and EXPECT rather than ASSERT lets one
// wrong rectangle report each field that is off.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.width, want.width, 1e-3);
  EXPECT_NEAR(got.height, want.height, 1e-3);
}

TEST_F(LayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  // Rectangles are given by their lower-left corner, with y growing upward. In the first case the
  // anchor is the canvas centre (270, 480), so the pivot lands on (280, 500), and taking off half
  // of 100 x 50 gives (230, 475). Where the anchors lie apart, the size is added to the span
  // between them: 540 - 20 = 520 wide and 960 - 20 = 940 high.
  const Case cases[] = {
      {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {230, 475, 100, 50}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 520, 940}},
      {"hanging from the top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {200, 80}, {170, 870, 200, 80}},
      {"a top bar across the width", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 96}, {0, 864, 540, 96}},
      {"lower-right corner", {1, 0}, {1, 0}, {1, 0}, {-8, 8}, {64, 64}, {468, 8, 64, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRect(AddRect(c.what, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size)->canvasRect(),
               c.expected);
  }
}

TEST_F(LayoutTest, ChildrenSitInTheirParentAndScaleAboutItsPivot) {
  RectTransform* panel = AddCentred("Panel", {0, 100}, {400, 300});
  RectTransform* corner = AddRect("Corner", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}, &panel->gameObject());
  // The panel's lower-left corner is (270 - 200, 580 - 150) = (70, 430), and the child starts (10,
  // 10) from there.
  ExpectRect(corner->canvasRect(), {80, 440, 50, 50});
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  // The panel shrinks about its centre (270, 580); the child goes with it.
  ExpectRect(panel->canvasRect(), {170, 505, 200, 150});
  // The child's offset is halved along with its size: (170, 505) plus (5, 5).
  ExpectRect(corner->canvasRect(), {175, 510, 25, 25});
}

TEST_F(LayoutTest, TheCanvasScalesToFitItsReferenceAndWidensOnTheLongerSide) {
  Screen::SetSize(1080, 1920);
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 2);
  ExpectRect(canvas_->canvasRect(), {0, 0, 540, 960});
  Screen::SetSize(1200, 960);  // landscape: the height decides, the canvas gets wider
  // The width ratio is 1200 / 540, about 2.22, and the height ratio 960 / 960 = 1. The smaller one
  // is taken, so the canvas is 1200 / 1 units wide.
  EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1);
  ExpectRect(canvas_->canvasRect(), {0, 0, 1200, 960});
  RectTransform* right = AddRect("Right", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
  ExpectRect(right->canvasRect(), {1100, 860, 100, 100});
  EXPECT_EQ(canvas_->CanvasToScreen({10, 10}), (Vec2{10, 10}));
}

}  // namespace
}  // namespace bloom

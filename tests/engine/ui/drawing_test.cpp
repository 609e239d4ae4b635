// What the canvas draws: images and sliced panels over the cameras, panel
// opacity, and text labels drawn once and kept while they do not change.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/text_raster.h"
#include "ui_test_support.h"

namespace bloom {
namespace {

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

class DrawingTest : public uitest::UiScene {
 protected:
  Rgba8 Pixel(int x, int y) const { return render_->lastFrame().at(x, y); }
  void Render() { render_->RenderScreenNow(); }
};

// A picture with a 2-pixel red frame around a green middle.
std::shared_ptr<Sprite> FramedSprite() {
  PixelSurface p(8, 8, kRed);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) p.set(x, y, kGreen);
  auto t = std::make_shared<Texture>(std::move(p));
  t->filter = FilterMode::Point;
  return std::make_shared<Sprite>(t, Rect{0, 0, 8, 8}, Vec2{0.5f, 0.5f}, 100);
}

TEST_F(DrawingTest, ASlicedPanelKeepsItsFrameWidthAndStretchesItsMiddle) {
  Image* image = AddCentred("Panel", {0, 0}, {200, 100})->gameObject().AddComponent<Image>();
  image->sprite = FramedSprite();
  image->type = ImageType::sliced;
  image->sliceBorder = 2;
  image->sliceScale = 5;  // a 10-unit frame
  Render();
  // The panel covers x 170..370, y 430..530.
  EXPECT_EQ(Pixel(175, 480), kRed);
  EXPECT_EQ(Pixel(270, 435), kRed);
  EXPECT_EQ(Pixel(185, 480), kGreen);
  EXPECT_EQ(Pixel(270, 480), kGreen);
  EXPECT_EQ(Pixel(365, 525), kRed);
  EXPECT_EQ(Pixel(165, 480), kBlack);
  image->type = ImageType::simple;  // the whole picture stretched: a 50-unit frame
  Render();
  EXPECT_EQ(Pixel(200, 480), kRed);
}

TEST_F(DrawingTest, APanelsOpacityFadesEverythingUnderIt) {
  RectTransform* panel = AddCentred("Panel", {0, 0}, {100, 100});
  CanvasGroup* group = panel->gameObject().AddComponent<CanvasGroup>();
  Image* child =
      AddCentred("Child", {0, 0}, {50, 50}, &panel->gameObject())->gameObject().AddComponent<Image>();
  child->color = {1, 1, 1, 1};
  group->alpha = 0.5f;
  Render();
  const Rgba8 half = Pixel(270, 480);
  EXPECT_NEAR(half.r, 128, 2);
  group->alpha = 0;
  Render();
  EXPECT_EQ(Pixel(270, 480), kBlack);
}

TEST_F(DrawingTest, ALabelIsDrawnOnceWhileItsTextStaysTheSame) {
  TextLabel* label = AddCentred("Title", {0, 0}, {400, 60})->gameObject().AddComponent<TextLabel>();
  label->SetText("Solved Level 12!");
  label->fontSize = 40;
  Render();
  const long first = TextRasterizations();
  const Texture* line = label->RenderedLine(canvas_->scaleFactor()).get();
  ASSERT_NE(line, nullptr);
  EXPECT_GT(line->height(), 30);
  // Some pixel of the line's middle row is lit white.
  bool lit = false;
  for (int x = 70; x < 470; ++x) lit = lit || Pixel(x, 480).r > 200;
  EXPECT_TRUE(lit);
  label->color = {1, 0.8f, 0.2f, 0.5f};
  label->transform().SetLocalScale({2, 2, 1});
  for (int i = 0; i < 3; ++i) Render();
  EXPECT_EQ(TextRasterizations(), first);
  EXPECT_EQ(label->RenderedLine(canvas_->scaleFactor()).get(), line);
  label->SetText("Solved Level 13!");
  Render();
  EXPECT_EQ(TextRasterizations(), first + 1);
}

TEST_F(DrawingTest, TextWithLineBreaksIsDrawnAsLinesAndATopAlignedLabelGrowsDownward) {
  const PixelSurface one = RasterizeText("a", "DejaVuSansMono", 20);
  const PixelSurface two = RasterizeText("a\r\nb\r\n", "DejaVuSansMono", 20);
  ASSERT_FALSE(one.empty());
  EXPECT_GE(two.height(), 2 * one.height());
  EXPECT_EQ(two.width(), one.width());  // the carriage returns take no room
  // A top-aligned label keeps its first line under the rectangle's top edge.
  TextLabel* label = AddCentred("Log", {0, 0}, {400, 400})->gameObject().AddComponent<TextLabel>();
  label->verticalAlignment = TextVerticalAlign::top;
  label->alignment = TextAlign::left;
  label->fontSize = 30;
  label->SetText("W");
  Render();
  auto litRow = [&](int y) {
    for (int x = 70; x < 120; ++x)
      if (Pixel(x, y).r > 200) return true;
    return false;
  };
  EXPECT_TRUE(litRow(665));   // just under the top edge at 680
  EXPECT_FALSE(litRow(480));  // not in the middle
}

TEST_F(DrawingTest, AnUnknownFontDrawsNothingAndTheFrameGoesOn) {
  TextLabel* label = AddCentred("Title", {0, 0}, {400, 60})->gameObject().AddComponent<TextLabel>();
  label->SetText("hello");
  label->font = "../../etc/passwd";
  Render();
  EXPECT_EQ(label->RenderedLine(1).get(), nullptr);
  EXPECT_EQ(Pixel(270, 480), kBlack);
}

}  // namespace
}  // namespace bloom

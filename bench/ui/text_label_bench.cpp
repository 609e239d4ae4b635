// Drawing a text label: one whose 20 characters change every frame (drawn
// anew each time) and one that stays the same (its cached line is drawn),
// against drawing an image of the same size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/raster_surface.h"
#include "engine/render/render_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_painter.h"

namespace bloom {
namespace {

enum class Drawn { changingLabel, unchangedLabel, imageOfTheLabelsSize };

void DrawOne(benchmark::State& state, Drawn what) {
  Engine engine;
  PixelSurface screen(540, 960, Rgba8{40, 60, 80, 255});
  ViewBox pixels;
  // The shift puts the view's centre at world (270, 480). With half extents of 270 and 480 the
  // view then spans 0 to 540 across and 0 to 960 up, one unit for each pixel of the screen.
  pixels.worldToView = Mat4::TRS({-270, -480, 0}, Quat::Identity(), {1, 1, 1});
  pixels.halfWidth = 270;
  pixels.halfHeight = 480;
  // Depth limits this far apart keep anything from being cut off by its distance.
  pixels.nearPlane = -1e30f;
  pixels.farPlane = 1e30f;
  RenderContext context(screen, pixels);
  UiPainter painter(context, 1);

  GameObject* canvas = engine.activeScene().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* o = engine.activeScene().CreateObject("Label", canvas);
  o->AddComponent<RectTransform>()->SetSizeDelta({480, 60});
  auto* label = o->AddComponent<TextLabel>();
  label->fontSize = 32;
  label->SetText("Flowers open: 1 of 3");  // 20 characters
  // Taken before the timed loop in all three cases; the image case also needs it for its size and
  // its picture.
  const std::shared_ptr<Texture> line = label->RenderedLine(1);
  Graphic* drawn = label;
  if (what == Drawn::imageOfTheLabelsSize) {
    GameObject* io = engine.activeScene().CreateObject("Image", canvas);
    // The rect takes the line's own pixel size, not the label's 480 by 60, so the image covers
    // only as much as the text's picture does.
    io->AddComponent<RectTransform>()->SetSizeDelta(
        {static_cast<float>(line->width()), static_cast<float>(line->height())});
    auto* image = io->AddComponent<Image>();
    image->sprite = std::make_shared<Sprite>(line, Rect{0, 0, float(line->width()), float(line->height())},
                                             Vec2{0.5f, 0.5f}, 100);
    drawn = image;
  }
  long frame = 0;
  for (auto _ : state) {
    if (what == Drawn::changingLabel) {
      // The number stays between 100000 and 999999, so it has six digits: with the 14 characters
      // before it the text is always 20 long. Frame 899999 gives 999999 and frame 900000 starts
      // again at 100000.
      std::string text = "Flowers open: " + std::to_string(100000 + frame++ % 900000);
      label->SetText(std::move(text));
    }
    // Draw is called directly and no engine frame runs, so the time holds only the drawing and,
    // for the changing label, making and setting its text.
    drawn->Draw(painter, 1);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}

void BM_TextLabel(benchmark::State& state) {
  DrawOne(state, state.range(0) == 0 ? Drawn::changingLabel : Drawn::unchangedLabel);
  state.SetLabel(state.range(0) == 0 ? "changing every frame" : "unchanged");
}
BENCHMARK(BM_TextLabel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TextLabelBaselineImage(benchmark::State& state) { DrawOne(state, Drawn::imageOfTheLabelsSize); }
BENCHMARK(BM_TextLabelBaselineImage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bloom

/*
 * Enters the UI component types in the shared component registry, each under a string equal to its
 * class name.
 */
#include "engine/ui/ui_registration.h"

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_label.h"
#include "engine/ui/toggle.h"

namespace bloom {

void RegisterUiComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  // The names are plain strings, independent of the C++ types: renaming a class leaves content
  // working, while changing a string breaks content that uses the old one.
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Image>("Image");
  registry.Register<TextLabel>("TextLabel");
  registry.Register<Button>("Button");
  registry.Register<Toggle>("Toggle");
  registry.Register<ScrollRect>("ScrollRect");
}

}  // namespace bloom

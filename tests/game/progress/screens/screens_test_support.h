#pragma once
// The game's own menu scenes, headless: an engine with the game's modules, a
// fresh in-memory store, input queued by the test (pointer events and keys),
// and helpers that find objects by path and press them where they are drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_setup.h"
#include "app/registration.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/render/display.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/play/level_session.h"
#include "game/progress/player_data.h"

namespace screenstest {

// Pointer events and keys queued by the test for the next frame.
class QueuedInput : public bloom::InputSource {
 public:
  void Poll(bloom::InputState& state, long) override {
    for (const bloom::PointerEvent& e : events) state.Apply(e);
    for (bloom::Key k : keys) state.PressKey(k);
    events.clear();
    keys.clear();
  }
  std::vector<bloom::PointerEvent> events;
  std::vector<bloom::Key> keys;
};

class MenuScenes : public ::testing::Test {
 protected:
  MenuScenes() : previousRoot_(bloom::Resources::ContentRoot()) {
    app::RegisterEverything();
    bloom::Resources::SetContentRoot(BLOOM_CONTENT_DIR);
    bloom::Services::Current().Reset();
    bloom::Store::SetCurrent(bloom::Store::OpenInMemory());
    game::LevelSession::Reset();
    auto source = std::make_unique<QueuedInput>();
    input_ = source.get();
    app::AddGameModules(engine_, bloom::CreateHeadlessDisplay(), std::move(source));
  }
  ~MenuScenes() override { bloom::Resources::SetContentRoot(previousRoot_); }

  void Open(const std::string& scene) {
    ASSERT_TRUE(engine_.LoadSceneNow(scene));
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(1.0f / 60.0f);
  }
  // Runs frames until the scene of that name is the active one (at most `limit`).
  bool RunUntilScene(const std::string& scene, int limit = 600) {
    for (int i = 0; i < limit && engine_.activeScene().name() != scene; ++i) Frames(1);
    return engine_.activeScene().name() == scene;
  }

  // The object at `path` ("UI/TopBar/BackButton") in the active scene, or nullptr.
  bloom::GameObject* Find(const std::string& path) const {
    bloom::GameObject* found = nullptr;
    engine_.activeScene().ForEachObject([&](bloom::GameObject& o) {
      if (!found && o.path() == path) found = &o;
    });
    return found;
  }
  template <class T>
  T* Get(const std::string& path) const {
    bloom::GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Where the object's rectangle has its centre on the screen, in pixels.
  bloom::Vec2 ScreenCentre(const std::string& path) const {
    bloom::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    const bloom::Rect r = o->GetComponent<bloom::RectTransform>()->canvasRect();
    const float scale = o->GetComponentInParent<bloom::Canvas>()->scaleFactor();
    return {(r.x + r.width / 2) * scale, (r.y + r.height / 2) * scale};
  }
  // A click where the object is drawn: down in one frame, up in the next.
  void Click(const std::string& path) {
    const bloom::Vec2 at = ScreenCentre(path);
    input_->events = {{bloom::PointerEvent::Kind::MouseDown, at}};
    Frames(1);
    input_->events = {{bloom::PointerEvent::Kind::MouseUp, at}};
    Frames(1);
  }
  void PressKey(bloom::Key key) {
    input_->keys = {key};
    Frames(1);
  }

  mutable bloom::Engine engine_;
  QueuedInput* input_ = nullptr;
  std::filesystem::path previousRoot_;
};

}  // namespace screenstest

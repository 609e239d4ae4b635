/*
 * Gathers log lines into one growing string and mirrors it to a text label. Awake picks the panel
 * that stays for the run and fills in whatever content left unset. The static Log then finds that
 * panel through instance(), so callers need no reference to it, while Update polls the key that
 * flips its visibility.
 */
#include "game/services/debug_log.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/input/input.h"

namespace game {
namespace {

bloom::TextLabel* FirstLabel(bloom::GameObject& object) {
  if (auto* label = object.GetComponent<bloom::TextLabel>()) return label;
  for (bloom::GameObject* child : object.children())
    if (bloom::TextLabel* label = FirstLabel(*child)) return label;
  return nullptr;
}

bloom::GameObject& RootOf(bloom::GameObject& object) {
  bloom::GameObject* root = &object;
  while (root->parent()) root = root->parent();
  return *root;
}

}  // namespace

void DebugLog::Awake() {
  bloom::Engine& engine = bloom::Engine::Current();
  DebugLog* live = instance();
  if (live && live != this) {
    // A later scene's panel: the run's first one keeps the lines.
    bloom::Destroy(&RootOf(gameObject()));
    return;
  }
  // The label must be settled before the panel, because the default panel is the object that
  // carries the label.
  if (!log) log = bloom::Handle<bloom::TextLabel>(FirstLabel(gameObject()));
  if (!panel && log) panel = bloom::Handle<bloom::GameObject>(&log->gameObject());
  // The component's own object is left active, here and in Toggle; only a separate panel object is
  // switched.
  if (bloom::GameObject* p = panel.get(); p && p != &gameObject()) p->SetActive(false);
  engine.DontDestroyOnLoad(RootOf(gameObject()));
}

void DebugLog::Log(std::string_view data) {
  DebugLog* live = instance();
  if (!live) return;
  live->logData.append(data);
  live->logData.append("\r\n");
  // The label gets the whole text again on each call. With no label the lines still collect in
  // logData.
  if (bloom::TextLabel* label = live->log.get()) label->SetText(live->logData);
}

bool DebugLog::shown() const { return panel && panel->activeSelf(); }

void DebugLog::Toggle() {
  if (bloom::GameObject* p = panel.get(); p && p != &gameObject()) p->SetActive(!p->activeSelf());
}

void DebugLog::Update() {
  if (bloom::CurrentInput().KeyPressed(bloom::Key::F2)) Toggle();
}

void DebugLog::Reflect(bloom::Reflector& r) {
  r("log", log);
  r("logData", logData);
  r("panel", panel);
}

}  // namespace game

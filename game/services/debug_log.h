#pragma once
// The on-screen log panel: lines appended with DebugLog::Log show on its text
// label. It is hidden until F2 shows it (and F2 hides it again). The first
// panel of the run moves to the persistent scene with its canvas, so the
// lines survive scene loads; a later scene's panel removes itself.

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "game/play/singleton.h"

namespace game {

class DebugLog : public Singleton<DebugLog> {
 public:
  bloom::Handle<bloom::TextLabel> log;  // default: the first label at or under the object
  std::string logData;
  // What F2 shows and hides; default: the label's object.
  bloom::Handle<bloom::GameObject> panel;

  // Appends the text and a line break to the live panel's log (nothing without one).
  static void Log(std::string_view data);

  void Toggle();
  bool shown() const;

  void Awake() override;
  void Update() override;
  void Reflect(bloom::Reflector& r) override;
};

}  // namespace game

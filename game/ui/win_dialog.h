#pragma once
// The level-complete dialog: its title names the level, it slides in, and a
// second later the stars are awarded.

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/ui/text_label.h"
#include "game/play/singleton.h"

namespace game {

class Dialog;
class StarsPanel;

class WinDialog : public Singleton<WinDialog> {
 public:
  bloom::Handle<bloom::TextLabel> nameDialog;
  bloom::Handle<StarsPanel> starsPanel;

  virtual void Show(bool isShow);
  // The dialog has been asked to show in this scene (the next level may be chosen).
  bool shown() const { return shown_; }
  // "Solved Level N!"
  static std::string Title(int level);

  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  bloom::Routine coWinShow();
  bloom::Handle<Dialog> dialog_;
  bool shown_ = false;
};

}  // namespace game

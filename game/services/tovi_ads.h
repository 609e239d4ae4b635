#pragma once
// The start screen's promotion of another game: a short video with a button
// that opens the game's store page. It shows 1 s after its video has
// prepared, until the player presses the button once; from then on it never
// shows again on this device (the stored switch "IsToviAdsUsed").

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/media/video_player.h"
#include "game/progress/bool_prefs.h"

namespace game {

class ToviAds : public bloom::Component {
 public:
  std::string _gameUrl;
  bloom::Handle<bloom::GameObject> _ui;           // the button and frame
  bloom::Handle<bloom::GameObject> _videoScreen;  // the surface showing the video

  // Shows the video (from its start) and the controls.
  void StartPlayer();
  // Opens the link, remembers that the promotion was used, hides it.
  void OnButtonPlay();

  bloom::VideoPlayer* videoPlayer() const { return _videoPlayer.get(); }

  void Awake() override;
  void Start() override;
  void Reflect(bloom::Reflector& r) override;

 private:
  bloom::Handle<bloom::VideoPlayer> _videoPlayer;
  std::optional<BoolPrefs> _isNotUsed;
};

}  // namespace game

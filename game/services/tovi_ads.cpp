/*
 * Runs a one-time promotion video. Start reads the stored switch and either pauses the player or
 * waits for its prepared event, which schedules StartPlayer; OnButtonPlay ends the promotion and
 * stores that fact.
 */
#include "game/services/tovi_ads.h"

#include "engine/core/reflect.h"
#include "engine/media/link_opener.h"

namespace game {
namespace {

constexpr float kShowDelay = 1;  // seconds after the video has prepared

void Show(const bloom::Handle<bloom::GameObject>& object, bool shown) {
  if (bloom::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void ToviAds::Awake() {
  _videoPlayer = bloom::Handle<bloom::VideoPlayer>(gameObject().GetComponent<bloom::VideoPlayer>());
}

void ToviAds::Start() {
  _isNotUsed.emplace("IsToviAdsUsed");
  bloom::VideoPlayer* player = _videoPlayer.get();
  if (!player) return;
  // The value reads opposite to its key: true means the promotion has not been used yet.
  if (!_isNotUsed->val()) {
    // Nothing will show it: no decoding for a hidden video.
    player->playOnAwake = false;
    player->Pause();
    return;
  }
  player->AddPrepareCompletedListener(bloom::Handle<bloom::Component>(this),
                                      [this](bloom::VideoPlayer&) { Invoke("StartPlayer", kShowDelay); });
}

void ToviAds::StartPlayer() {
  if (bloom::VideoPlayer* player = _videoPlayer.get()) {
    // Stopping first makes Play begin at the start of the video.
    player->Stop();
    player->Play();
  }
  Show(_videoScreen, true);
  Show(_ui, true);
}

void ToviAds::OnButtonPlay() {
  bloom::OpenLink(_gameUrl);
  // The switch exists only once Start has run, hence the check. Storing false sends the next Start
  // into its early return.
  if (_isNotUsed) _isNotUsed->setVal(false);
  Show(_videoScreen, false);
  Show(_ui, false);
  if (bloom::VideoPlayer* player = _videoPlayer.get()) player->Pause();
}

void ToviAds::Reflect(bloom::Reflector& r) {
  r("_gameUrl", _gameUrl);
  r("_ui", _ui);
  r("_videoScreen", _videoScreen);
}

}  // namespace game

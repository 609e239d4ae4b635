/*
 * Keeps one sound object alive across scenes and plays effects and music through it. The static
 * effect calls reach the live instance through PlayEffect and PlaySound, and do nothing when there
 * is none. Start picks at most one music routine: coMusicThread repeats the first source and
 * follows musikActive_, while coMusik walks the whole list through playTrack and follows
 * mucikAction. Both flags are polled between frames, so a request takes effect when the routine
 * next resumes.
 */
#include "game/ui/sound_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "game/progress/player_data.h"

namespace game {

void SoundManager::Reflect(bloom::Reflector& r) {
  r("pauseBetweenTracks", pauseBetweenTracks);
  r("music", music);
  r("sound", sound);
  r("_buttonClick", _buttonClick);
  r("_taskDone", _taskDone);
  r("_dialog", _dialog);
  r("_win", _win);
  r("_starGet", _starGet);
  r("_starGetInPlay", _starGetInPlay);
  r("_blossom", _blossom);
  r("_waterDrop", _waterDrop);
  r("_steam", _steam);
  r("_fullBolossom", _fullBolossom);
  r("musicRoutine", musicRoutine);
}

void SoundManager::Awake() {
  if (instance_ && instance_.get() != this) {
    // A later scene's copy: the component goes, its object stays.
    bloom::Engine::Current().DestroyImmediate(this);
    // Returning here keeps the destroyed copy from taking over instance_.
    return;
  }
  instance_ = this;
  bloom::Engine::Current().DontDestroyOnLoad(gameObject());
}

void SoundManager::Start() {
  // The stored music switch is read into the flag before a routine starts, so coMusicThread waits
  // from the outset when music is off.
  musikActive_ = PlayerData::isMusik().val();
  if (musicRoutine == MusicRoutine::loopFirst) StartRoutine(coMusicThread());
  if (musicRoutine == MusicRoutine::playlist) StartRoutine(coMusik());
}

// ---- effects -----------------------------------------------------------------

void SoundManager::PlaySound(const std::shared_ptr<bloom::AudioClip>& clip) {
  // Goes through the live instance rather than this, and reads the stored sound switch on each
  // call, so a change applies to the next effect.
  SoundManager* live = instance();
  if (!live || !live->sound || !PlayerData::isSound().val()) return;
  live->sound->PlayOneShot(clip);
}

// Takes a pointer to a member, so callers can name a clip without having an instance; it is
// resolved only after the null check.
void SoundManager::PlayEffect(std::shared_ptr<bloom::AudioClip> SoundManager::*clip, bool onlyWhenQuiet) {
  SoundManager* live = instance();
  if (!live) return;
  // Drops and steam come in bursts, one per particle: they never stack.
  if (onlyWhenQuiet && (!live->sound || live->sound->isPlaying())) return;
  PlaySound(live->*clip);
}

void SoundManager::Button() { PlayEffect(&SoundManager::_buttonClick, false); }
void SoundManager::Dialog() { PlayEffect(&SoundManager::_dialog, false); }
void SoundManager::GetStar() { PlayEffect(&SoundManager::_starGet, false); }
void SoundManager::WaterDrop() { PlayEffect(&SoundManager::_waterDrop, true); }
void SoundManager::Steam() { PlayEffect(&SoundManager::_steam, true); }
void SoundManager::FlowerBlossom() { PlayEffect(&SoundManager::_blossom, false); }
void SoundManager::FullBlossom() { PlayEffect(&SoundManager::_fullBolossom, false); }
void SoundManager::TaskDone() { PlayEffect(&SoundManager::_taskDone, false); }
void SoundManager::Win() { PlayEffect(&SoundManager::_win, false); }

// The clip getters return null while no instance is live.
std::shared_ptr<bloom::AudioClip> SoundManager::buttonClick() {
  return instance() ? instance()->_buttonClick : nullptr;
}
std::shared_ptr<bloom::AudioClip> SoundManager::win() { return instance() ? instance()->_win : nullptr; }
std::shared_ptr<bloom::AudioClip> SoundManager::dialog() {
  return instance() ? instance()->_dialog : nullptr;
}
std::shared_ptr<bloom::AudioClip> SoundManager::getStar() {
  return instance() ? instance()->_starGet : nullptr;
}

bool SoundManager::SoundOn() { return PlayerData::isSound().val(); }
void SoundManager::SetSoundOn(bool on) { PlayerData::isSound().setVal(on); }

// ---- music -------------------------------------------------------------------

void SoundManager::PlayMusik(bool isPlay) {
  // With the stored switch off the call is ignored in both directions, so PlayMusik(false) leaves
  // the flag alone too; StopMusik clears it regardless.
  if (PlayerData::isMusik().val()) musikActive_ = isPlay;
}

void SoundManager::PlayNewMusic() {
  if (PlayerData::isMusik().val()) PlayMusik(true);
}

void SoundManager::StopMusik() { musikActive_ = false; }

bloom::Routine SoundManager::coMusicThread() {
  for (;;) {
    while (!musikActive_) co_await bloom::NextFrame{};
    // Only the first source is used. An empty list, a missing source or one without a clip ends
    // the routine for good.
    bloom::AudioSource* track = music.empty() ? nullptr : music[0].get();
    if (!track || !track->clip) co_return;
    // A 60 s clip with a pause of 2 gives a period of 62 s.
    const double end = bloom::Time::time() + track->clip->length() + pauseBetweenTracks;
    // A source set to loop is still playing at the end of the period: it goes on without a seam.
    if (!track->isPlaying()) track->Play();
    while (bloom::Time::time() < end) {
      co_await bloom::NextFrame{};
      // Checked again after each wait, because the source may be destroyed between frames.
      if (!music[0]) co_return;
      if (!musikActive_) {
        // Leaving the period returns to the wait at the top, so music switched on again starts a
        // new period.
        music[0]->Stop();
        break;
      }
    }
  }
}

bloom::Routine SoundManager::coMusik() {
  for (;;) {
    for (int i = 0; i < static_cast<int>(music.size()); ++i) {
      // The track runs as its own routine and is polled until it ends, whichever way it ended; the
      // requests it left behind are handled below.
      bloom::RoutineHandle track = StartRoutine(playTrack(i));
      while (track.running()) co_await bloom::NextFrame{};
      if (mucikAction == MusikActionType::restart) {
        mucikAction = MusikActionType::none;
        co_await bloom::NextFrame{};
        // The loop's increment turns -1 into 0.
        i = -1;  // the first source plays next
      }
      while (mucikAction == MusikActionType::stop) co_await bloom::NextFrame{};
      while (!PlayerData::isMusik().val()) co_await bloom::NextFrame{};
    }
    // Needed when the list is empty: the inner loop then never waits, and without this the routine
    // would spin inside a single frame.
    co_await bloom::NextFrame{};
  }
}

bloom::Routine SoundManager::playTrack(int i) {
  // Ends at once for a switched-off setting, a bad index or a missing source, and coMusik moves
  // on.
  if (!PlayerData::isMusik().val() || i < 0 || i >= static_cast<int>(music.size()) || !music[i]) co_return;
  const double until = bloom::Time::time() + pauseBetweenTracks;
  music[i]->Play();
  while (bloom::Time::time() < until) {
    co_await bloom::NextFrame{};
    bloom::AudioSource* track = music[i].get();
    if (!track) co_return;
    if (!PlayerData::isMusik().val()) {
      track->Stop();
      co_return;
    }
    // A next request is used up here, so it skips one track only.
    if (mucikAction == MusikActionType::next) {
      mucikAction = MusikActionType::none;
      co_return;
    }
    // These two stay set on purpose: coMusik reads them after the track ends, to start over or to
    // hold until the action changes.
    if (mucikAction == MusikActionType::stop || mucikAction == MusikActionType::restart) {
      track->Stop();
      co_return;
    }
  }
}

}  // namespace game

#pragma once
// The game's sound: short effects on one effect source and the music sources.
// One manager lives for the whole run (it survives scene loads; a copy in a
// later scene removes itself). Effects obey the stored sound switch, music the
// music switch. The static effect calls do nothing while no manager lives.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class SoundManager : public bloom::Component {
 public:
  enum class MusikActionType { play = 0, stop = 1, next = 2, restart = 3, none = 4 };
  // Which music routine the manager starts by itself (a scene setting).
  enum class MusicRoutine { none = 0, loopFirst = 1, playlist = 2 };

  static SoundManager* instance() { return instance_.get(); }

  float pauseBetweenTracks = 10;
  std::vector<bloom::Handle<bloom::AudioSource>> music;
  bloom::Handle<bloom::AudioSource> sound;
  std::shared_ptr<bloom::AudioClip> _buttonClick;
  std::shared_ptr<bloom::AudioClip> _taskDone;
  std::shared_ptr<bloom::AudioClip> _dialog;
  std::shared_ptr<bloom::AudioClip> _win;
  std::shared_ptr<bloom::AudioClip> _starGet;
  std::shared_ptr<bloom::AudioClip> _starGetInPlay;
  std::shared_ptr<bloom::AudioClip> _blossom;
  std::shared_ptr<bloom::AudioClip> _waterDrop;
  std::shared_ptr<bloom::AudioClip> _steam;
  std::shared_ptr<bloom::AudioClip> _fullBolossom;
  MusicRoutine musicRoutine = MusicRoutine::none;

  static inline MusikActionType mucikAction = MusikActionType::none;

  void Reflect(bloom::Reflector& r) override;
  void Awake() override;
  void Start() override;

  // Effects.
  static void Button();
  static void Dialog();
  static void GetStar();
  static void WaterDrop();  // skipped while the effect source plays anything
  static void Steam();      // skipped while the effect source plays anything
  static void FlowerBlossom();
  static void FullBlossom();
  static void TaskDone();
  static void Win();
  // Plays the clip once on the effect source, layered over what it plays,
  // when the sound switch is on.
  static void PlaySound(const std::shared_ptr<bloom::AudioClip>& clip);

  // The live manager's clips (empty without one).
  static std::shared_ptr<bloom::AudioClip> buttonClick();
  static std::shared_ptr<bloom::AudioClip> win();
  static std::shared_ptr<bloom::AudioClip> dialog();
  static std::shared_ptr<bloom::AudioClip> getStar();

  // The stored sound switch, for the on-screen toggle.
  static bool SoundOn();
  static void SetSoundOn(bool on);

  // Music wishes; they take effect only while the music switch is on.
  void PlayMusik(bool isPlay);
  void PlayNewMusic();
  void StopMusik();
  bool musikActive() const { return musikActive_; }

  // Music routines: loop the first source, or play the sources in turn.
  bloom::Routine coMusicThread();
  bloom::Routine coMusik();
  bloom::Routine playTrack(int i);

 private:
  // Plays the live manager's clip; with onlyWhenQuiet, only while its effect source is silent.
  static void PlayEffect(std::shared_ptr<bloom::AudioClip> SoundManager::*clip, bool onlyWhenQuiet);

  static inline bloom::Handle<SoundManager> instance_;
  bool musikActive_ = false;
};

}  // namespace game

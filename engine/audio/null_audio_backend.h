#pragma once
// The backend of headless and silent runs: opens no device. With recording on
// it keeps a list of every voice started, for tests.

#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace bloom {

struct StartedVoice {
  std::string clip;    // the clip's resource path
  std::string source;  // the source's object name
  double time;         // game time
  bool loop;
};

class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(bool record = false) : record_(record) {}

  void Start(const VoiceStart& voice) override;
  void Stop(VoiceId) override {}
  void SetVolume(VoiceId, float) override {}
  void PauseAll() override { paused_ = true; }
  void ResumeAll() override { paused_ = false; }
  bool paused() const { return paused_; }

  const std::vector<StartedVoice>& started() const { return started_; }
  void ClearRecord() { started_.clear(); }

 private:
  bool record_;
  bool paused_ = false;
  std::vector<StartedVoice> started_;
};

}  // namespace bloom

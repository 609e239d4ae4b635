#pragma once
// Clips load from "*.ogg" and "*.wav"; AudioSource is a component kind.

namespace bloom {

void RegisterAudioResources();
void RegisterAudioComponents();

}  // namespace bloom

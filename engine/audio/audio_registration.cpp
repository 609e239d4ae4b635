/*
 * Connects sound files and sound sources to the engine: one call registers the loader that turns a
 * file into a clip, the other the source component.
 */
#include "engine/audio/audio_registration.h"

#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"

namespace bloom {
namespace {

std::shared_ptr<Asset> LoadClip(const std::filesystem::path& file) {
  std::optional<std::vector<std::uint8_t>> bytes = Resources::ReadBinaryFile(file);
  if (!bytes) {
    log::Error(file.string() + ": cannot read the sound file");
    return nullptr;
  }
  std::string why;
  auto format = ReadClipFormat(*bytes, why);
  if (!format) {
    log::Error(file.string() + ": " + why);
    return nullptr;
  }
  // The bytes move into the clip only now, after ReadClipFormat has read them; the format holds
  // plain numbers and does not point into them.
  return std::make_shared<AudioClip>(std::move(*bytes), *format);
}

}  // namespace

void RegisterAudioResources() {
  Resources::RegisterLoader<AudioClip>(
      {".ogg", ".wav"}, [](const std::filesystem::path& file, const std::string&) { return LoadClip(file); });
}

void RegisterAudioComponents() { ComponentRegistry::Get().Register<AudioSource>("AudioSource"); }

}  // namespace bloom

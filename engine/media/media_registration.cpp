/*
 * Makes VideoPlayer known to the component registry by name and ties the two video file extensions
 * to a loader that produces VideoClip assets.
 */
#include "engine/media/media_registration.h"

#include <filesystem>
#include <memory>

#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/media/video_clip.h"
#include "engine/media/video_player.h"

namespace bloom {

void RegisterMediaComponents() { ComponentRegistry::Get().Register<VideoPlayer>("VideoPlayer"); }

void RegisterMediaResources() {
  Resources::RegisterLoader<VideoClip>({".webm", ".ogv"},
                                       [](const std::filesystem::path& file, const std::string&) {
                                         // Only the path is stored and nothing is opened, so even
                                         // a damaged file yields a clip.
                                         auto clip = std::make_shared<VideoClip>();
                                         clip->file = file;
                                         return clip;
                                       });
}

}  // namespace bloom

#pragma once
// A video asset: the file a resource path names (".webm", ".ogv"). Decoding
// happens in the player that shows it, so loading a clip costs nothing.

#include <filesystem>

#include "engine/core/resources.h"

namespace bloom {

class VideoClip : public Asset {
 public:
  std::filesystem::path file;
};

}  // namespace bloom

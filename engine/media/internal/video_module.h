#pragma once
// The video module (engine/core/game_module.h), loaded the first time a video
// opens. Without it the game runs on and every video reports "video
// unavailable".

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/internal/video_module_abi.h"
#include "engine/media/video_decoder.h"

namespace bloom {

class VideoModule {
 public:
  // The module of this process, looked for once, on first use, in the game's
  // module folders.
  static const VideoModule& Process();
  // The module from the first of `folders` that holds its file.
  static VideoModule Load(const std::vector<std::filesystem::path>& folders);

  bool available() const { return api_ != nullptr; }
  // Why the module is unavailable ("video unavailable (...)"); empty when it is.
  const std::string& problem() const { return problem_; }

  // As VideoDecoder::Open, through the module.
  std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, int width, int height,
                                     std::string& error) const;

 private:
  const BloomVideoModule* api_ = nullptr;
  std::string problem_;
};

}  // namespace bloom

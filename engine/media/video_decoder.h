#pragma once
// Decodes a video file frame by frame into RGBA pixels of a chosen size (rows
// bottom-up, as textures keep them). One decoder reads one file on one thread.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/raster_surface.h"

namespace bloom {

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;

  // Opens `file`; frames come out at width x height (0 x 0: the video's own
  // size). nullptr with a reason in `error` when the file cannot be played.
  static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, int width, int height,
                                            std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  // Seconds between frames as the file declares them.
  double frameDuration() const { return frameDuration_; }

  // Decodes the next frame into `out` (resized when needed) and its time in
  // seconds from the start; false at the end of the video or on a decoding error.
  virtual bool ReadFrame(PixelSurface& out, double& seconds) = 0;
  // Back to the first frame; false when the file cannot seek.
  virtual bool Rewind() = 0;

 protected:
  int width_ = 0;
  int height_ = 0;
  double frameDuration_ = 1.0 / 30.0;
};

}  // namespace bloom

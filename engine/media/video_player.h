#pragma once
// Plays a video clip onto a texture, in game time. Preparing opens the clip
// and decodes its first frame; listeners hear of it at the player's next
// frame step, so a component that registers in its own Start still hears it.
// A clip that is missing or cannot be decoded logs a warning naming it and
// never prepares. Decoding runs on the main thread, one frame at a time, so a
// headless run shows the same frames every time.
//
// A SpriteRenderer on the same object, and the UI image `targetImage`, are
// given a sprite over the video's texture when the clip prepares; the texture
// changes in place with every frame, so they show the video as it plays.
// Anything else can show texture() itself.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/video_clip.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace bloom {

class VideoDecoder;

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  std::shared_ptr<VideoClip> clip;
  int width = 0;  // output size in pixels; 0 x 0 is the video's own size
  int height = 0;
  bool isLooping = true;
  bool playOnAwake = true;  // prepare and play when the component starts
  float pixelsPerUnit = 100;
  Handle<Image> targetImage;

  // Opens the clip and shows its first frame; false (warned) when it cannot.
  bool Prepare();
  void Play();
  void Pause();
  // Back to the first frame, not playing.
  void Stop();

  bool isPrepared() const { return decoder_ != nullptr; }
  bool isPlaying() const { return playing_; }
  // Seconds of the clip shown now.
  double time() const { return shownTime_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }

  // Called once when the clip has prepared, while `owner` lives.
  void AddPrepareCompletedListener(Handle<Component> owner, std::function<void(VideoPlayer&)> listener);

  void Start() override;
  void Update() override;
  void Reflect(Reflector& r) override;

 private:
  struct Listener {
    Handle<Component> owner;
    std::function<void(VideoPlayer&)> call;
  };
  bool ShowNextFrame();
  void NotifyPrepared();

  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<Texture> texture_;
  std::shared_ptr<Sprite> sprite_;
  std::vector<Listener> listeners_;
  PixelSurface frame_;
  bool playing_ = false;
  bool preparedNoticePending_ = false;
  bool failed_ = false;
  double playTime_ = 0;   // clip seconds the player has reached
  double shownTime_ = 0;  // clip seconds of the frame on the texture
  double nextFrameTime_ = 0;
};

}  // namespace bloom

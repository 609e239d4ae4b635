/*
 * Plays a clip by advancing a clock in clip seconds and decoding frames until the shown one covers
 * it. Prepare opens the decoder and builds the texture and sprite that Stop and Update then rely
 * on, and a non-null decoder_ is what marks the player as prepared. ShowNextFrame only decodes
 * into frame_ and moves the times, so its callers must upload the pixels to the texture
 * themselves.
 */
#include "engine/media/video_player.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/media/video_decoder.h"
#include "engine/render/sprite_renderer.h"

namespace bloom {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Reflect(Reflector& r) {
  r("clip", clip);
  r("width", width);
  r("height", height);
  r("isLooping", isLooping);
  r("playOnAwake", playOnAwake);
  r("pixelsPerUnit", pixelsPerUnit);
  r("targetImage", targetImage);
}

bool VideoPlayer::Prepare() {
  if (decoder_) return true;
  if (failed_) return false;  // warned once; a broken clip stays broken
  if (!clip) {
    log::Warning("VideoPlayer on '" + gameObject().name() + "': no clip to play");
    failed_ = true;
    return false;
  }
  std::string error;
  decoder_ = VideoDecoder::Open(clip->file, width < 0 ? 0 : width, height < 0 ? 0 : height, error);
  // Decoding the first frame here fills frame_, whose size the texture and the sprite's rect below
  // are built from.
  if (!decoder_ || !ShowNextFrame()) {
    log::Warning("VideoPlayer: cannot play '" + clip->resourcePath +
                 "': " + (error.empty() ? "it holds no frame that decodes" : error));
    // Keeps isPrepared() false when the clip opened but gave no first frame.
    decoder_.reset();
    failed_ = true;
    return false;
  }
  texture_ = std::make_shared<Texture>(frame_);
  texture_->filter = FilterMode::Bilinear;
  Rect rect{0, 0, static_cast<float>(frame_.width()), static_cast<float>(frame_.height())};
  sprite_ = std::make_shared<Sprite>(texture_, rect, Vec2{0.5f, 0.5f}, pixelsPerUnit);
  if (auto* shown = gameObject().GetComponent<SpriteRenderer>()) shown->SetSprite(sprite_);
  if (Image* image = targetImage.get()) image->sprite = sprite_;
  playTime_ = shownTime_;
  preparedNoticePending_ = true;
  return true;
}

void VideoPlayer::Play() {
  if (Prepare()) playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  // The texture is made only after the decoder, so this return also guards the texture_ calls
  // below.
  if (!decoder_ || !decoder_->Rewind()) return;
  if (ShowNextFrame()) {
    texture_->SetPixels(frame_);
    texture_->Apply();
  }
  playTime_ = shownTime_;
}

void VideoPlayer::AddPrepareCompletedListener(Handle<Component> owner,
                                              std::function<void(VideoPlayer&)> listener) {
  listeners_.push_back({std::move(owner), std::move(listener)});
}

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

void VideoPlayer::Update() {
  if (preparedNoticePending_) NotifyPrepared();
  if (!playing_ || !decoder_) return;
  playTime_ += Time::deltaTime();
  bool changed = false;
  // Several frames may be due in one step. With frames 0.04 s apart, a 0.1 s step from 0 decodes
  // those at 0.04 and 0.08, and only the last is uploaded.
  while (nextFrameTime_ <= playTime_) {
    if (ShowNextFrame()) {
      changed = true;
      continue;
    }
    // The end: loop back to the first frame, or stop on the last one.
    if (!isLooping || !decoder_->Rewind() || !ShowNextFrame()) {
      playing_ = false;
      break;
    }
    // The clock restarts at the first frame's own time, so time run past the end is not carried
    // into the next round.
    playTime_ = shownTime_;
    changed = true;
  }
  if (changed) {
    texture_->SetPixels(frame_);
    texture_->Apply();
  }
}

bool VideoPlayer::ShowNextFrame() {
  double seconds = 0;
  if (!decoder_->ReadFrame(frame_, seconds)) return false;
  shownTime_ = seconds;
  nextFrameTime_ = seconds + decoder_->frameDuration();
  return true;
}

void VideoPlayer::NotifyPrepared() {
  preparedNoticePending_ = false;
  // Listeners may add listeners; call the ones registered so far.
  auto listeners = std::move(listeners_);
  // A moved-from vector has unspecified contents, so it is cleared before a listener can add to
  // it.
  listeners_.clear();
  for (auto& listener : listeners)
    if (listener.owner) listener.call(*this);
}

}  // namespace bloom

// The video module: a shared object of its own, the only file that sees
// libavformat, libavcodec and libswscale. The game loads it on its first video
// (engine/media/video_module.cpp), so FFmpeg's many libraries stay out of every
// start that shows none.
#include <cstring>
#include <new>
#include <string>

#include "engine/media/internal/video_module_abi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Videos larger than this on a side are refused before any frame is decoded.
constexpr int kMaxVideoSide = 4096;

// Turns an FFmpeg error code into readable text; the buffer has the size FFmpeg sets for such
// messages.
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// One open video with its demuxer, decoder and scaler. Init must succeed before ReadFrame or
// Rewind is called. ReadFrame asks the decoder for a frame, feeds it through SendNextPacket when
// it needs more input, and hands a finished frame to Convert. The object owns the FFmpeg pointers
// below.
class FfmpegDecoder {
 public:
  // These calls accept pointers that are still null, so an Init that stopped halfway is cleaned up
  // here as well.
  ~FfmpegDecoder() {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
  }

  bool Init(const char* file, int width, int height, BloomVideoFormat& format, std::string& error) {
    int code = avformat_open_input(&format_, file, nullptr, nullptr);
    if (code < 0) return Fail(error, "cannot open: " + AvError(code));
    // Some containers describe their streams only in the packets, so FFmpeg reads ahead here. It
    // keeps those packets for later reads, and decoding still begins at the start.
    code = avformat_find_stream_info(format_, nullptr);
    if (code < 0) return Fail(error, "cannot read its streams: " + AvError(code));
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder) return Fail(error, "holds no video stream that can be decoded");
    const AVCodecParameters* params = format_->streams[stream_]->codecpar;
    if (params->width <= 0 || params->height <= 0 || params->width > kMaxVideoSide ||
        params->height > kMaxVideoSide)
      return Fail(error, "video size " + std::to_string(params->width) + "x" +
                             std::to_string(params->height) + " is outside 1.." +
                             std::to_string(kMaxVideoSide));
    codec_ = avcodec_alloc_context3(decoder);
    if (!codec_ || avcodec_parameters_to_context(codec_, params) < 0)
      return Fail(error, "cannot set up its decoder");
    codec_->thread_count = 1;  // one thread: frames decode the same way on every run
    code = avcodec_open2(codec_, decoder, nullptr);
    if (code < 0) return Fail(error, "cannot open its decoder: " + AvError(code));

    // Each side falls back on its own: asking for 640 x 0 of a 1280 x 720 video gives 640 x 720,
    // without keeping the aspect ratio.
    width_ = width > 0 ? width : params->width;
    height_ = height > 0 ? height : params->height;
    if (width_ > kMaxVideoSide || height_ > kMaxVideoSide)
      return Fail(error, "asked output size is too large");
    format.width = width_;
    format.height = height_;
    // Thirty frames a second stands in when the file gives no usable rate. A rate of 25/1 is
    // inverted to 0.04 seconds.
    format.frameDuration = 1.0 / 30.0;
    AVRational rate = av_guess_frame_rate(format_, format_->streams[stream_], nullptr);
    if (rate.num > 0 && rate.den > 0) format.frameDuration = av_q2d(av_inv_q(rate));
    frameDuration_ = format.frameDuration;
    // Seconds per timestamp tick: with a time base of 1/1000, timestamp 1500 means 1.5 seconds.
    timeBase_ = av_q2d(format_->streams[stream_]->time_base);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) return Fail(error, "out of memory");
    return true;
  }

  bool ReadFrame(std::uint8_t* firstRow, std::ptrdiff_t rowStride, double& seconds) {
    // The decoder may need several packets before its first frame and may then hold several
    // frames. It is therefore asked for a frame first, and gets a packet only when it answers
    // EAGAIN.
    while (true) {
      int code = avcodec_receive_frame(codec_, frame_);
      if (code == 0) return Convert(firstRow, rowStride, seconds);
      if (code == AVERROR_EOF) return false;
      if (code != AVERROR(EAGAIN)) return false;
      if (!SendNextPacket()) return false;
    }
  }

  bool Rewind() {
    // Seeking moves only the demuxer. The flush drops what the decoder still holds from the old
    // position and lets it take packets again after the end-of-stream marker.
    if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec_);
    draining_ = false;
    nextTime_ = 0;
    return true;
  }

 private:
  // Returns false so that a failing step in Init can store its reason and leave in one statement.
  static bool Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
  }

  // Feeds the decoder one packet of our stream, or the end-of-stream marker.
  bool SendNextPacket() {
    // The marker is sent once; until Rewind clears the flag there is nothing more to feed.
    if (draining_) return false;
    while (true) {
      int code = av_read_frame(format_, packet_);
      // Any read failure counts as the end of the file, not just a true end. The null packet makes
      // the decoder release the frames it has held back.
      if (code < 0) {
        draining_ = true;
        return avcodec_send_packet(codec_, nullptr) == 0;
      }
      bool ours = packet_->stream_index == stream_;
      if (ours) code = avcodec_send_packet(codec_, packet_);
      // Packets of other streams, such as sound, hold a reference too, so the release comes before
      // the test that skips them.
      av_packet_unref(packet_);
      if (ours) return code == 0 || code == AVERROR(EAGAIN);
    }
  }

  bool Convert(std::uint8_t* firstRow, std::ptrdiff_t rowStride, double& seconds) {
    // The scaler is reused while the frame's size and pixel format stay the same and is rebuilt
    // when they change, so the output keeps its size even if the video changes midway.
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height,
                                   static_cast<AVPixelFormat>(frame_->format), width_, height_,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    // RGBA is a packed format, so only the first plane and stride are used. A negative stride
    // makes the rows run upwards in memory.
    std::uint8_t* planes[4] = {firstRow, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(rowStride), 0, 0, 0};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
    std::int64_t pts = frame_->best_effort_timestamp;
    // A frame without a timestamp takes the time predicted from the one before: after 2.0 seconds
    // at 25 frames a second, 2.04.
    seconds = pts == AV_NOPTS_VALUE ? nextTime_ : pts * timeBase_;
    nextTime_ = seconds + frameDuration_;
    // Releases the pixel data; frame_ itself is kept for the next read.
    av_frame_unref(frame_);
    return true;
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stream_ = -1;
  double frameDuration_ = 1.0 / 30.0;
  double timeBase_ = 0;
  double nextTime_ = 0;
  bool draining_ = false;
};

void CopyError(const std::string& reason, char* error, std::size_t errorSize) {
  // The size test also keeps errorSize - 1 below from wrapping around.
  if (!error || errorSize == 0) return;
  // Leaves one byte for the terminator: a 512-byte buffer takes at most 511 characters, and a
  // longer reason is cut.
  std::size_t n = reason.size() < errorSize - 1 ? reason.size() : errorSize - 1;
  std::memcpy(error, reason.data(), n);
  error[n] = '\0';
}

// No exception may cross into the game: every entry catches its own.
void* Open(const char* file, int width, int height, BloomVideoFormat* format, char* error,
           std::size_t errorSize) {
  try {
    av_log_set_level(AV_LOG_QUIET);  // failures are reported by the game, naming the file
    auto* decoder = new FfmpegDecoder;
    std::string reason;
    // The caller holds the decoder as an opaque pointer and gives it back through Close.
    if (decoder->Init(file, width, height, *format, reason)) return decoder;
    delete decoder;
    CopyError(reason, error, errorSize);
  } catch (const std::exception& e) {
    CopyError(e.what(), error, errorSize);
  }
  return nullptr;
}

int ReadFrame(void* decoder, std::uint8_t* firstRow, std::ptrdiff_t rowStride, double* seconds) {
  try {
    return static_cast<FfmpegDecoder*>(decoder)->ReadFrame(firstRow, rowStride, *seconds) ? 1 : 0;
  } catch (const std::exception&) {
    // To the caller an exception looks the same as the end of the video.
    return 0;
  }
}

int Rewind(void* decoder) { return static_cast<FfmpegDecoder*>(decoder)->Rewind() ? 1 : 0; }

// The delete happens in the module, so it uses the same allocator as the new in Open.
void Close(void* decoder) { delete static_cast<FfmpegDecoder*>(decoder); }

// The values are matched by position, so their order must follow the fields of BloomVideoModule.
constexpr BloomVideoModule kModule{kBloomVideoModuleVersion, Open, ReadFrame, Rewind, Close};

}  // namespace

// C linkage keeps the name unmangled, so it matches kBloomVideoModuleEntry, and default visibility
// exports it.
extern "C" __attribute__((visibility("default"))) const BloomVideoModule* bloom_video_module() {
  return &kModule;
}

/*
 * Loads the video module's function table and wraps each decoder it opens in a VideoDecoder.
 * VideoDecoder::Open goes to the process-wide module, whose Open calls through the table and
 * returns a ModuleVideoDecoder, or null with a reason. That object forwards reads and rewinds and
 * closes the module's decoder when destroyed.
 */
#include "engine/media/internal/video_module.h"

#include "engine/core/game_module.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

constexpr char kModuleFile[] = BLOOM_VIDEO_MODULE_FILE;  // from engine/media/CMakeLists.txt

constexpr std::size_t kErrorSize = 512;

// A decoder whose work the module does; rows reach it bottom-up, as textures keep them.
class ModuleVideoDecoder final : public VideoDecoder {
 public:
  // Takes over the decoder handle but only refers to the table, which must outlive this object.
  ModuleVideoDecoder(const BloomVideoModule& api, void* decoder, const BloomVideoFormat& format)
      : api_(api), decoder_(decoder) {
    width_ = format.width;
    height_ = format.height;
    frameDuration_ = format.frameDuration;
  }
  ~ModuleVideoDecoder() override { api_.close(decoder_); }
  // A copy would close the same handle twice.
  ModuleVideoDecoder(const ModuleVideoDecoder&) = delete;
  ModuleVideoDecoder& operator=(const ModuleVideoDecoder&) = delete;

  bool ReadFrame(PixelSurface& out, double& seconds) override {
    if (out.width() != width_ || out.height() != height_) out = PixelSurface(width_, height_);
    // The top row of the video goes into the last row of the surface.
    auto* last = reinterpret_cast<std::uint8_t*>(out.row(height_ - 1).data());
    // The stride is negative because the module writes from the top row down while the surface is
    // filled from its last row backwards. The cast comes before the minus sign, since negating an
    // unsigned size would wrap.
    const auto stride = -static_cast<std::ptrdiff_t>(sizeof(Rgba8)) * width_;
    return api_.readFrame(decoder_, last, stride, &seconds) != 0;
  }

  bool Rewind() override { return api_.rewind(decoder_) != 0; }

 private:
  const BloomVideoModule& api_;
  void* decoder_;
};

}  // namespace

const VideoModule& VideoModule::Process() {
  // The result of the first search is kept, a failed one included, so folders are not searched
  // again.
  static const VideoModule module = Load(GameModuleFolders());
  return module;
}

VideoModule VideoModule::Load(const std::vector<fs::path>& folders) {
  const auto loaded = LoadModuleTable<BloomVideoModule>(folders, kModuleFile, kBloomVideoModuleEntry,
                                                        kBloomVideoModuleVersion);
  VideoModule module;
  module.api_ = loaded.table;
  if (!loaded.table) module.problem_ = "video unavailable (" + loaded.problem + ")";
  return module;
}

std::unique_ptr<VideoDecoder> VideoModule::Open(const fs::path& file, int width, int height,
                                                std::string& error) const {
  if (!api_) {
    error = problem_;
    return nullptr;
  }
  BloomVideoFormat format{};
  // Zeroed, so an empty reason can be told apart and replaced by a general one.
  char reason[kErrorSize] = {};
  void* decoder = api_->open(file.c_str(), width, height, &format, reason, sizeof reason);
  if (!decoder) {
    error = reason[0] ? reason : "cannot be decoded";
    return nullptr;
  }
  // format now holds the actual frame size, also when 0 x 0 was asked for.
  return std::make_unique<ModuleVideoDecoder>(*api_, decoder, format);
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const fs::path& file, int width, int height,
                                                 std::string& error) {
  return VideoModule::Process().Open(file, width, height, error);
}

}  // namespace bloom

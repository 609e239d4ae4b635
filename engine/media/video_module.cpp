#include "engine/media/internal/video_module.h"

#include <dlfcn.h>

#include <system_error>

namespace bloom {
namespace {

namespace fs = std::filesystem;

// Both come from engine/media/CMakeLists.txt, which builds and installs the module.
constexpr char kModuleFile[] = BLOOM_VIDEO_MODULE_FILE;
constexpr char kModuleFolder[] = BLOOM_VIDEO_MODULE_FOLDER;  // relative to the executable's folder

constexpr std::size_t kErrorSize = 512;

std::string Unavailable(const std::string& why) { return "video unavailable (" + why + ")"; }

// A decoder whose work the module does; rows reach it bottom-up, as textures keep them.
class ModuleVideoDecoder final : public VideoDecoder {
 public:
  ModuleVideoDecoder(const BloomVideoModule& api, void* decoder, const BloomVideoFormat& format)
      : api_(api), decoder_(decoder) {
    width_ = format.width;
    height_ = format.height;
    frameDuration_ = format.frameDuration;
  }
  ~ModuleVideoDecoder() override { api_.close(decoder_); }
  ModuleVideoDecoder(const ModuleVideoDecoder&) = delete;
  ModuleVideoDecoder& operator=(const ModuleVideoDecoder&) = delete;

  bool ReadFrame(PixelSurface& out, double& seconds) override {
    if (out.width() != width_ || out.height() != height_) out = PixelSurface(width_, height_);
    // The top row of the video goes into the last row of the surface.
    auto* last = reinterpret_cast<std::uint8_t*>(out.row(height_ - 1).data());
    const auto stride = -static_cast<std::ptrdiff_t>(sizeof(Rgba8)) * width_;
    return api_.readFrame(decoder_, last, stride, &seconds) != 0;
  }

  bool Rewind() override { return api_.rewind(decoder_) != 0; }

 private:
  const BloomVideoModule& api_;
  void* decoder_;
};

std::vector<fs::path> ProcessFolders() {
  std::error_code failed;
  const fs::path executable = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const fs::path folder = executable.parent_path();
  return {folder, (folder / kModuleFolder).lexically_normal()};
}

}  // namespace

const VideoModule& VideoModule::Process() {
  static const VideoModule module = Load(ProcessFolders());
  return module;
}

VideoModule VideoModule::Load(const std::vector<fs::path>& folders) {
  VideoModule module;
  for (const fs::path& folder : folders) {
    const fs::path file = folder / kModuleFile;
    std::error_code failed;
    if (!fs::is_regular_file(file, failed)) continue;
    // An absolute path: the loader searches nowhere else.
    void* library = dlopen(fs::absolute(file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      module.problem_ = Unavailable(why ? why : file.string() + " does not load");
      return module;
    }
    auto entry = reinterpret_cast<BloomVideoModuleEntry>(dlsym(library, kBloomVideoModuleEntry));
    const BloomVideoModule* api = entry ? entry() : nullptr;
    if (!api || api->version != kBloomVideoModuleVersion) {
      dlclose(library);
      module.problem_ = Unavailable(file.string() + " is not this game's video module");
      return module;
    }
    module.api_ = api;
    return module;
  }
  module.problem_ = Unavailable(std::string("no ") + kModuleFile + " beside the game or in its " +
                                kModuleFolder + " folder");
  return module;
}

std::unique_ptr<VideoDecoder> VideoModule::Open(const fs::path& file, int width, int height,
                                                std::string& error) const {
  if (!api_) {
    error = problem_;
    return nullptr;
  }
  BloomVideoFormat format{};
  char reason[kErrorSize] = {};
  void* decoder = api_->open(file.c_str(), width, height, &format, reason, sizeof reason);
  if (!decoder) {
    error = reason[0] ? reason : "cannot be decoded";
    return nullptr;
  }
  return std::make_unique<ModuleVideoDecoder>(*api_, decoder, format);
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const fs::path& file, int width, int height,
                                                 std::string& error) {
  return VideoModule::Process().Open(file, width, height, error);
}

}  // namespace bloom

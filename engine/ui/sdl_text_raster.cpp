// The text rasterizer on SDL2_ttf. Fonts stay open for the whole process.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/ui/text_raster.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

// Where Debian's font packages put their files.
const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype"};

// Counts the requests that got a font, even if drawing then fails; empty text and missing fonts
// are not counted.
long rasterizations = 0;

// The name becomes part of a file path, so dots and slashes are refused: "../a" fails. The cast is
// needed because isalnum is undefined for negative char values.
bool IsSafeFontName(const std::string& name) {
  return !name.empty() && name.size() < 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

class FontLibrary {
 public:
  ~FontLibrary() {
    // Fonts must be closed before TTF_Quit shuts the library down. Null entries stand for fonts
    // that failed to open.
    for (auto& [key, font] : fonts_)
      if (font) TTF_CloseFont(font);
    if (started_) TTF_Quit();
  }

  TTF_Font* Get(const std::string& name, int size) {
    const auto key = std::make_pair(name, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = Open(name, size);
    // Failures are stored as null too, so a missing font is not searched for on disk at every
    // draw. The size is in the key because an open font has one size.
    fonts_[key] = font;
    return font;
  }

 private:
  TTF_Font* Open(const std::string& name, int size) {
    if (!IsSafeFontName(name)) return Fail(name, "not a font name (letters, digits, '-' and '_' only)");
    if (!started_) {
      if (TTF_Init() != 0)
        return Fail(name, std::string("the font library did not start: ") + TTF_GetError());
      // Set only on success: a failed start is tried again for the next new font or size, and the
      // destructor does not quit a library that never started.
      started_ = true;
    }
    for (const char* folder : kFontFolders) {
      const fs::path file = fs::path(folder) / (name + ".ttf");
      std::error_code ec;
      // The error_code form does not throw; a folder that cannot be read counts as not having the
      // file.
      if (!fs::is_regular_file(file, ec)) continue;
      if (TTF_Font* font = TTF_OpenFont(file.string().c_str(), size)) return font;
      // The first folder that has the file decides; later folders are not tried when it cannot be
      // opened.
      return Fail(name, "cannot open '" + file.string() + "': " + TTF_GetError());
    }
    return Fail(name, "no such font in the system's font folders (is fonts-dejavu-core installed?)");
  }

  TTF_Font* Fail(const std::string& name, const std::string& why) {
    // One message per name, whatever the size or reason, so a label that redraws does not flood
    // the log.
    if (warned_.insert(name).second) log::Error("text: font '" + name + "': " + why);
    return nullptr;
  }

  bool started_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::set<std::string> warned_;
};

FontLibrary& Library() {
  static FontLibrary library;
  return library;
}

}  // namespace

PixelSurface RasterizeText(const std::string& utf8, const std::string& font, int pixelSize) {
  if (utf8.empty() || pixelSize <= 0) return {};
  TTF_Font* f = Library().Get(font, std::min(pixelSize, 1024));
  if (!f) return {};
  ++rasterizations;
  // Several lines (a log panel) break at line feeds only; carriage returns go.
  std::string text = utf8;
  std::erase(text, '\r');
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* drawn = text.find('\n') == std::string::npos
                           ? TTF_RenderUTF8_Blended(f, text.c_str(), white)
                           : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
  if (!drawn) {
    log::Error(std::string("text: cannot draw a line: ") + TTF_GetError());
    return {};
  }
  // On little-endian machines this format lies in memory as R, G, B, A, so byte 3 of each pixel is
  // the alpha read below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(drawn);
  if (!rgba) return {};
  // Every pixel starts white and transparent and only alpha is copied in, so a colour multiplied
  // in at drawing gives the text exactly that colour, soft edges included.
  PixelSurface out(rgba->w, rgba->h, Rgba8{255, 255, 255, 0});
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, as SDL may pad them beyond four bytes a pixel.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    // SDL's first row is the top one, while here row 0 is the bottom: in a picture 20 high, row 0
    // goes to row 19.
    std::span<Rgba8> target = out.row(rgba->h - 1 - y);
    for (int x = 0; x < rgba->w; ++x) target[x].a = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

long TextRasterizations() { return rasterizations; }

}  // namespace bloom

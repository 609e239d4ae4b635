/*
 * Stores drawn pixels on disk as a 48-byte header followed by the raw pixels, and hands them back
 * when header and checksum agree with the request. Storing and looking up build the file path the
 * same way, from the SVG bytes' hash and the asked-for size, so equal arguments meet at the same
 * file. Both work under one process-wide folder, and do nothing until it is set. A failed lookup
 * is a plain miss and a failed store at most a warning; the caller gets no error from either.
 */
#include "engine/render/picture_cache.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;

// Version 2: the pixels' checksum runs four lanes side by side. The version
// is in the file names too, so games of both versions sharing a cache folder
// never overwrite each other's entries.
constexpr std::array<char, 8> kMagic = {'B', 'L', 'M', 'P', 'I', 'C', '2', '\n'};
constexpr char kSuffix[] = ".v2.pixels";

// The asked-for size is part of the key; the picture's own size says how many pixels follow.
// Numbers are in the machine's own byte order.
struct EntryHeader {
  std::array<char, 8> magic = kMagic;
  std::uint64_t sourceHash = 0;
  std::uint64_t sourceBytes = 0;
  std::int32_t askedWidth = 0, askedHeight = 0;
  std::int32_t width = 0, height = 0;
  std::uint64_t pixelHash = 0;
};
// 8 + 8 + 8 + 4 x 4 + 8 = 48, so there is no padding whose stray bytes would reach the file.
static_assert(sizeof(EntryHeader) == 48, "the header is written as it lies in memory");

// Built on the first call, so it is ready even for code running during static initialisation.
fs::path& Folder() {
  static fs::path folder;
  return folder;
}

// 64-bit FNV-1a over whole 8-byte words (the tail byte by byte): a change
// anywhere in the bytes changes it; fast enough for pictures of megabytes.
std::uint64_t HashBytes(const std::uint8_t* bytes, std::size_t count) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    // Copied because the bytes need not be aligned for a 64-bit read.
    std::memcpy(&word, bytes + i, sizeof word);
    hash = (hash ^ word) * kPrime;
  }
  for (; i < count; ++i) hash = (hash ^ bytes[i]) * kPrime;
  // Multiplying carries a change only towards higher bits; the shift brings the high bits back
  // down into the low ones.
  return hash ^ (hash >> 29);
}

// The pixels' checksum: FNV-1a in four lanes over 32-byte blocks, folded
// together at the end, so the multiplications of a megabyte-sized picture do
// not wait on one another.
std::uint64_t HashPixels(const PixelSurface& picture) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.pixels().data());
  const std::size_t count = picture.pixels().size() * sizeof(Rgba8);
  std::uint64_t lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9ce484222325cbf2ull,
                            0x2325cbf29ce48422ull};
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i + 8 * lane, sizeof word);
      lanes[lane] = (lanes[lane] ^ word) * kPrime;
    }
  }
  // Under 32 bytes are left here: a 36-byte picture has one block and a tail of 4. With no tail
  // this is a fixed starting value.
  std::uint64_t hash = HashBytes(bytes + i, count - i);
  // Multiplying between lanes makes their order count, so swapped lanes give another result.
  for (std::uint64_t lane : lanes) hash = (hash ^ lane) * kPrime;
  return hash ^ (hash >> 29);
}

std::string Hex(std::uint64_t value) {
  // Sixteen digits and the closing null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// One flag serves all messages: after a failure to create the folder, a later failure to write
// stays silent.
void WarnOnce(const std::string& message) {
  static bool warned = false;
  if (warned) return;
  warned = true;
  log::Warning("picture cache: " + message + " (pictures are drawn afresh; said once)");
}

// Hash 0x1f asked for at 64x32 gives "000000000000001f-64x32.v2.pixels".
fs::path EntryPath(std::uint64_t sourceHash, int width, int height) {
  return Folder() / (Hex(sourceHash) + "-" + std::to_string(width) + "x" + std::to_string(height) + kSuffix);
}

}  // namespace

void SetPictureCacheFolder(const fs::path& folder) { Folder() = folder; }
const fs::path& PictureCacheFolder() { return Folder(); }

fs::path CachedPicturePath(std::span<const std::uint8_t> svg, int width, int height) {
  return EntryPath(HashBytes(svg.data(), svg.size()), width, height);
}

std::optional<PixelSurface> FindCachedPicture(std::span<const std::uint8_t> svg, int width, int height) {
  if (Folder().empty()) return std::nullopt;
  const std::uint64_t sourceHash = HashBytes(svg.data(), svg.size());
  std::ifstream in(EntryPath(sourceHash, width, height), std::ios::binary);
  if (!in) return std::nullopt;
  EntryHeader header;
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return std::nullopt;
  // The byte count tells apart sources of different length that share a hash. The sides are
  // checked before the surface is allocated from them, so a damaged header cannot ask for a huge
  // one.
  if (header.magic != kMagic || header.sourceHash != sourceHash || header.sourceBytes != svg.size() ||
      header.askedWidth != width || header.askedHeight != height || header.width <= 0 || header.height <= 0 ||
      header.width > PixelSurface::kMaxSide || header.height > PixelSurface::kMaxSide) {
    return std::nullopt;
  }
  PixelSurface picture(header.width, header.height);
  const std::streamsize bytes = static_cast<std::streamsize>(picture.pixels().size() * sizeof(Rgba8));
  if (!in.read(reinterpret_cast<char*>(picture.pixels().data()), bytes)) return std::nullopt;
  if (in.peek() != std::ifstream::traits_type::eof()) return std::nullopt;  // longer than its header says
  if (HashPixels(picture) != header.pixelHash) return std::nullopt;
  return picture;
}

void CachePicture(std::span<const std::uint8_t> svg, int width, int height, const PixelSurface& picture) {
  if (Folder().empty() || picture.empty()) return;
  std::error_code ec;
  // A folder that already exists is not an error here.
  fs::create_directories(Folder(), ec);
  if (ec) {
    WarnOnce("cannot create " + Folder().string() + ": " + ec.message());
    return;
  }
  EntryHeader header;
  header.sourceHash = HashBytes(svg.data(), svg.size());
  header.sourceBytes = svg.size();
  header.askedWidth = width;
  header.askedHeight = height;
  header.width = picture.width();
  header.height = picture.height();
  header.pixelHash = HashPixels(picture);
  const fs::path path = EntryPath(header.sourceHash, width, height);
  fs::path temporary = path;
  // The process id keeps two running games off the same temporary file, and staying in the entry's
  // folder keeps the rename within one file system.
  temporary += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(picture.pixels().data()),
              static_cast<std::streamsize>(picture.pixels().size() * sizeof(Rgba8)));
    // A file that could not be opened also ends up here, as the stream stays failed through the
    // writes. Flushing brings out errors still held back by buffering.
    if (!out.flush()) {
      out.close();
      fs::remove(temporary, ec);
      WarnOnce("cannot write " + temporary.string());
      return;
    }
  }
  // The block above has closed the file, so the entry is complete when it takes its final name,
  // replacing an older one.
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    WarnOnce("cannot write " + path.string());
  }
}

}  // namespace bloom

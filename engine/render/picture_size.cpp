/*
 * Works out how large a picture says it is from its leading bytes, and how large an SVG will be
 * once rasterized. A PNG's sides are read at fixed offsets; for an SVG the root tag is found, its
 * attributes are picked out, and their text is turned into pixels. The text helpers return views
 * into the caller's buffer, so nothing is copied and the buffer must outlive them. SvgRasterSize
 * divides by the declared sides, so they must be above 0, which DeclaredSvgSize sees to.
 */
#include "engine/render/picture_size.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/render/raster_surface.h"

namespace bloom {
namespace {

// Widened before shifting, as a byte of 0x80 or more shifted by 24 would overflow an int. Bytes 0,
// 0, 1, 0 give 256.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The attributes text of the root <svg ...> tag (without "<svg" and ">").
std::optional<std::string_view> RootTag(std::string_view text) {
  for (size_t at = text.find("<svg"); at != std::string_view::npos; at = text.find("<svg", at + 1)) {
    const size_t start = at + 4;
    // Passes over longer names that merely begin the same way, such as "<svgfoo".
    if (start < text.size() && !IsSpace(text[start]) && text[start] != '>' && text[start] != '/') continue;
    char quote = 0;
    for (size_t i = start; i < text.size(); ++i) {
      // A '>' inside a quoted value does not end the tag.
      if (quote) {
        if (text[i] == quote) quote = 0;
      } else if (text[i] == '"' || text[i] == '\'') {
        quote = text[i];
      } else if (text[i] == '>') {
        return text.substr(start, i - start);
      }
    }
    return std::nullopt;  // the tag does not end within the head
  }
  return std::nullopt;
}

// Walks whole name="value" pairs instead of searching for the name, so "width" matches neither
// "stroke-width" nor text inside another value. The first match wins.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    const size_t nameStart = i;
    while (i < tag.size() && tag[i] != '=' && !IsSpace(tag[i])) ++i;
    const std::string_view found = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') {
      ++i;
      continue;
    }
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    // Without quotes the end of the value is unclear, so the search stops.
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    const char quote = tag[i++];
    const size_t end = tag.find(quote, i);
    if (end == std::string_view::npos) return std::nullopt;
    if (found == name) return tag.substr(i, end - i);
    i = end + 1;
  }
  return std::nullopt;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A length in pixels at 96 per inch; nothing for relative units.
std::optional<double> Length(std::string_view text) {
  // from_chars does not skip leading spaces itself.
  text = Trim(text);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan", hence the second test.
  if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  const std::string_view unit = Trim(text.substr(static_cast<size_t>(end - text.data())));
  struct Unit {
    std::string_view name;
    double pixels;
  };
  // "72pt", "25.4mm" and "1in" all come to 96 pixels; "50%" matches no unit and gives nothing.
  constexpr Unit kUnits[] = {{"", 1},           {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
                             {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
  for (const Unit& u : kUnits)
    if (unit == u.name) return value * u.pixels;
  return std::nullopt;
}

// The width and height of "minX minY width height" (commas or spaces).
std::optional<PictureSize> ViewBox(std::string_view text) {
  // "0 0 24 16" gives 24 by 16: the origin has to parse but is then dropped. Text that runs out
  // early fails in from_chars.
  double v[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (double& d : v) {
    while (p < end && (IsSpace(*p) || *p == ',')) ++p;
    auto [next, ec] = std::from_chars(p, end, d);
    if (ec != std::errc() || !std::isfinite(d)) return std::nullopt;
    p = next;
  }
  return PictureSize{v[2], v[3]};
}

}  // namespace

std::optional<PictureSize> DeclaredPngSize(std::span<const std::uint8_t> head) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0 ||
      std::memcmp(head.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  // The width starts at 16, after 8 bytes of signature, 4 of length and 4 of chunk name; the
  // height ends at byte 24, the least head accepted.
  return PictureSize{static_cast<double>(BigEndian32(head.data() + 16)),
                     static_cast<double>(BigEndian32(head.data() + 20))};
}

std::optional<PictureSize> DeclaredSvgSize(std::string_view head) {
  const auto tag = RootTag(head);
  if (!tag) return std::nullopt;
  std::optional<PictureSize> box;
  if (auto v = Attribute(*tag, "viewBox")) box = ViewBox(*v);
  std::optional<double> width, height;
  if (auto w = Attribute(*tag, "width")) width = Length(*w);
  if (auto h = Attribute(*tag, "height")) height = Length(*h);
  // Each side falls back on its own: width="100%" height="50" with a viewBox of 24 by 16 gives 24
  // by 50.
  if (!width && box) width = box->width;
  if (!height && box) height = box->height;
  if (!width || !height || !(*width > 0) || !(*height > 0)) return std::nullopt;
  return PictureSize{*width, *height};
}

// With both sides asked for, the smaller scale wins so that the picture fits: 100x50 asked for at
// 200x200 scales by min(2, 4) = 2 to 200x100.
PictureSize SvgRasterSize(PictureSize declared, int width, int height) {
  double scale = 1;
  if (width > 0 && height > 0)
    scale = std::min(width / declared.width, height / declared.height);
  else if (width > 0)
    scale = width / declared.width;
  else if (height > 0)
    scale = height / declared.height;
  // Part of a pixel takes a whole one: 100x33 asked for at width 50 gives 50x17.
  return {std::ceil(declared.width * scale), std::ceil(declared.height * scale)};
}

std::string OversizeReason(PictureSize size) {
  constexpr double kLimit = PixelSurface::kMaxSide;
  if (size.width <= kLimit && size.height <= kLimit) return "";
  auto text = [](double v) {
    // Converting a double beyond the range of long long is undefined, so huge values are printed
    // as doubles. Smaller ones lose their fraction.
    return v < 1e15 ? std::to_string(static_cast<long long>(v)) : std::to_string(v);
  };
  return "its size " + text(size.width) + "x" + text(size.height) +
         " is beyond the largest picture side of " + std::to_string(PixelSurface::kMaxSide);
}

}  // namespace bloom

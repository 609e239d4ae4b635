/*
 * Teaches Resources to load textures, sprites and materials, and the component registry to make
 * the render components. Descriptions are read as JSON: a bad optional field is logged and its
 * default kept, while an unreadable description or a missing picture gives null. Plain and
 * described pictures both end in DecodePicture, which remembers failures until the process ends
 * and may take SVGs from the picture cache. A plain sprite shares the texture resource, whereas a
 * described one decodes its own, since filter and wrap are written into it.
 */
#include "engine/render/render_registration.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/picture_cache.h"
#include "engine/render/spline_shape.h"
#include "engine/render/spline_shape_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace bloom {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::vector<std::string> kPictureExtensions = {".png", ".svg"};

bool IsSvg(const fs::path& file) {
  std::string ext = file.extension().string();
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast to unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Pictures that failed to decode, by file and asked-for size, with the file's
// state then: copies of a template with a bad picture ask for it again and
// again, and a large bad picture can take seconds and gigabytes each time. A
// file that changed since is tried afresh.
struct FailedDecode {
  fs::file_time_type modified;
  std::uintmax_t bytes = 0;
};
using FailureKey = std::tuple<std::string, int, int>;

std::map<FailureKey, FailedDecode>& FailedDecodes() {
  static std::map<FailureKey, FailedDecode> failures;
  return failures;
}

// The error_code overloads do not throw. For a file that cannot be examined they return fixed
// error values, so two such states compare equal and the earlier failure still counts.
FailedDecode FileState(const fs::path& file) {
  std::error_code ec;
  FailedDecode state{fs::last_write_time(file, ec), 0};
  state.bytes = fs::file_size(file, ec);
  return state;
}

// An SVG drawn to fit width x height, or taken from the picture cache when it
// was drawn from the same bytes at that size before.
PixelSurface DrawSvg(const fs::path& file, int width, int height) {
  // Without a cache folder there is nothing to look up, so the bytes need not be read here.
  if (PictureCacheFolder().empty()) return LoadSvgFile(file.string(), width, height);
  const std::optional<std::vector<std::uint8_t>> bytes = Resources::ReadBinaryFile(file);
  if (!bytes) return LoadSvgFile(file.string(), width, height);  // which reports why it cannot be read
  if (std::optional<PixelSurface> cached = FindCachedPicture(*bytes, width, height))
    return std::move(*cached);
  // Drawn from the bytes that also serve as the cache key, not from the file again, so a file
  // rewritten meanwhile cannot store its picture under the old content.
  PixelSurface drawn = LoadSvgFromMemory(*bytes, file.string(), width, height);
  CachePicture(*bytes, width, height, drawn);
  return drawn;
}

// A picture file decoded; SVGs drawn to fit width x height (0: their own size).
std::shared_ptr<Texture> DecodePicture(const fs::path& file, int width, int height) {
  const bool svg = IsSvg(file);
  // Size is part of an SVG's key: one that failed at 2048 x 2048 is still tried at 256 x 256.
  const FailureKey key{file.string(), svg ? width : 0, svg ? height : 0};  // a PNG has one size
  // Taken before decoding, so a file rewritten during a failing decode no longer matches the
  // recorded state and gets another try.
  const FailedDecode now = FileState(file);
  if (auto it = FailedDecodes().find(key); it != FailedDecodes().end()) {
    if (it->second.modified == now.modified && it->second.bytes == now.bytes) {
      log::Error("picture '" + file.string() + "' failed to load before; it is not decoded again");
      return nullptr;
    }
    FailedDecodes().erase(it);
  }
  PixelSurface pixels = svg ? DrawSvg(file, width, height) : LoadPngFile(file.string());
  if (pixels.empty()) {
    // An empty surface is the sign of failure; successes are not recorded here, so each call
    // decodes or fetches the picture anew.
    FailedDecodes()[key] = now;
    return nullptr;
  }
  return std::make_shared<Texture>(std::move(pixels));
}

std::shared_ptr<Sprite> WholePictureSprite(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit,
                                           int extrude) {
  // The size is read before the pointer is moved in the next statement. Inside that call the order
  // of evaluating arguments is not fixed, so the texture could already be gone.
  Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, extrude);
}

// Reads an optional field with the reflected-settings rules; a bad value is
// logged (file and field) and the default stays.
template <class T>
void ReadOptional(const json& doc, const char* field, T& value, LoadContext& ctx) {
  auto it = doc.find(field);
  if (it == doc.end()) return;
  // Loading goes into a copy, so a load that fails halfway cannot leave a half-written value in
  // place of the default.
  T read = value;
  if (FieldTraits<T>::Load(*it, read, ctx, field)) value = read;
}

template <class E>
void ReadChoice(const json& doc, const char* field, E& value, const char* first, E firstValue,
                const char* second, E secondValue, LoadContext& ctx) {
  // A missing field, one that fails to load and an empty string all leave the text empty and the
  // default in place. Matching is exact, so "Point" is reported as an error.
  std::string text;
  ReadOptional(doc, field, text, ctx);
  if (text.empty()) return;
  if (text == first)
    value = firstValue;
  else if (text == second)
    value = secondValue;
  else
    ctx.Error(field, "expected \"" + std::string(first) + "\" or \"" + second + "\", got \"" + text + "\"");
}

// The JSON object of a description file, or nothing (logged) when it is unreadable.
std::optional<json> ReadDescription(const fs::path& file, LoadContext& ctx, const char* kind) {
  auto doc = Resources::ReadTextFile(file);
  if (!doc) {
    ctx.Error("", "cannot read file");
    return std::nullopt;
  }
  auto parsed = ParseJsonText(*doc, file.string());
  if (!parsed) return std::nullopt;
  json d = std::move(*parsed);
  // An array or a bare number is valid JSON too. Without this check a file holding [] would find
  // no fields and pass as a material made of defaults.
  if (!d.is_object()) {
    ctx.Error("", std::string("a ") + kind + " description must be one JSON object");
    return std::nullopt;
  }
  return d;
}

std::shared_ptr<Asset> LoadSpriteDescription(const fs::path& file) {
  LoadContext ctx(file.string());
  auto description = ReadDescription(file, ctx, "sprite");
  if (!description) return nullptr;
  const json& d = *description;
  std::string image;
  ReadOptional(d, "image", image, ctx);
  if (image.empty()) {
    ctx.Error("image", "a sprite description needs a picture");
    return nullptr;
  }
  int width = 0, height = 0, extrude = 0;
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  ReadOptional(d, "width", width, ctx);
  ReadOptional(d, "height", height, ctx);
  ReadOptional(d, "pixelsPerUnit", pixelsPerUnit, ctx);
  ReadOptional(d, "pivot", pivot, ctx);
  ReadOptional(d, "extrude", extrude, ctx);
  if (width < 0 || height < 0) {
    ctx.Error("width", "sizes must not be negative; the picture's own size is used");
    // One bad side resets both: width -1 with height 512 becomes 0 and 0, not a picture scaled by
    // its height.
    width = height = 0;
  }
  // Written as a negated comparison so that NaN is refused as well; "<= 0" would let it through.
  if (!(pixelsPerUnit > 0)) {
    ctx.Error("pixelsPerUnit", "must be above 0; 100 is used");
    pixelsPerUnit = 100;
  }
  auto picture = Resources::Resolve(image, kPictureExtensions);
  if (!picture) {
    ctx.Error("image", "no picture '" + image + "'");
    return nullptr;
  }
  std::shared_ptr<Texture> texture = DecodePicture(*picture, width, height);
  if (!texture) return nullptr;
  // This texture did not come through Resources::Load, so its path is set here, to the name as the
  // description writes it rather than the resolved file.
  texture->resourcePath = image;
  ReadChoice(d, "filter", texture->filter, "point", FilterMode::Point, "bilinear", FilterMode::Bilinear, ctx);
  ReadChoice(d, "wrap", texture->wrap, "clamp", WrapMode::Clamp, "repeat", WrapMode::Repeat, ctx);

  // Measured on the decoded texture, because an SVG that keeps its aspect can come out smaller
  // than the width and height asked for.
  Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  Rect rect = whole;
  if (auto it = d.find("rect"); it != d.end()) {
    float r[4];
    if (detail::LoadFloats(*it, r, 4, ctx, "rect")) {
      // Touching the far edge is allowed, an empty size is not. In a 1024 x 512 picture, [512, 0,
      // 512, 512] ends at 1024 and is kept; [600, 0, 512, 512] would end at 1112 and falls back to
      // the whole.
      const bool inside = r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= whole.width &&
                          r[1] + r[3] <= whole.height;
      if (inside)
        rect = {r[0], r[1], r[2], r[3]};
      else
        ctx.Error("rect", "lies outside the picture; the whole picture is used");
    }
  }
  return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, extrude);
}

std::shared_ptr<Asset> LoadMaterialDescription(const fs::path& file) {
  LoadContext ctx(file.string());
  auto description = ReadDescription(file, ctx, "material");
  if (!description) return nullptr;
  const json& d = *description;
  std::string shader;
  ReadOptional(d, "shader", shader, ctx);
  // The shader is a constructor argument, so it is read before the other fields. The view may
  // point into the local string, which outlives the call.
  auto material = std::make_shared<Material>(shader.empty() ? std::string_view("Sprites/Default") : shader);
  ReadOptional(d, "mainTexture", material->mainTexture, ctx);
  ReadOptional(d, "color", material->color, ctx);
  return material;
}

}  // namespace

void RegisterRenderResources() {
  Resources::RegisterLoader<Texture>(kPictureExtensions, [](const fs::path& file, const std::string&) {
    return std::shared_ptr<Asset>(DecodePicture(file, 0, 0));
  });
  Resources::RegisterLoader<Sprite>(
      {".sprite.json", ".png", ".svg"},
      [](const fs::path& file, const std::string& path) -> std::shared_ptr<Asset> {
        // Of the extensions listed above only the description ends in .json, so this test is
        // enough to tell the two forms apart.
        if (file.string().ends_with(".json")) return LoadSpriteDescription(file);
        // The plain picture: share the texture resource.
        auto texture = Resources::Load<Texture>(path);
        if (!texture) return nullptr;
        return WholePictureSprite(std::move(texture), {0.5f, 0.5f}, 100, 0);
      });
  Resources::RegisterLoader<Material>({".material.json"}, [](const fs::path& file, const std::string&) {
    return LoadMaterialDescription(file);
  });
}

void RegisterRenderComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  // The names are written out rather than derived from the types, so renaming a class does not
  // change the name it is registered under.
  registry.Register<Camera>("Camera");
  registry.Register<SpriteRenderer>("SpriteRenderer");
  registry.Register<MeshFilter>("MeshFilter");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<SplineShapeController>("SplineShapeController");
  registry.Register<SplineShapeRenderer>("SplineShapeRenderer");
}

}  // namespace bloom

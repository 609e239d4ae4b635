#pragma once
// Resources by path from the content folder, cached per kind. A path names a
// file without its extension ("Levels/Level1"); each kind registers the
// extensions it reads. Paths that would leave the content folder are refused.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/reflect.h"

namespace bloom {

// Base of every loadable asset: remembers the path it was loaded from.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string resourcePath;
};

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                      const std::string& resourcePath)>;

  static void SetContentRoot(std::filesystem::path root);
  static const std::filesystem::path& ContentRoot();
  // The content folder beside the executable, else ../share/bloom/content from
  // it (an installed game), else the source tree's.
  static std::filesystem::path DefaultContentRoot(const std::filesystem::path& executable,
                                                  const std::filesystem::path& sourceContent);

  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, Loader loader) {
    AddLoader(std::type_index(typeid(T)), std::move(extensions), std::move(loader));
  }
  // Loads (or returns the cached) asset of kind T; nullptr with a logged error on failure,
  // or silently when `quietIfMissing` and no file exists.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path, bool quietIfMissing = false) {
    return std::dynamic_pointer_cast<T>(LoadAny(std::type_index(typeid(T)), path, quietIfMissing));
  }
  // The file for a resource path with one of the extensions; refuses escapes.
  static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                      const std::vector<std::string>& extensions,
                                                      bool quietIfMissing = false);
  static bool IsSafePath(std::string_view path);
  static std::optional<std::string> ReadTextFile(const std::filesystem::path& file);
  // A file's bytes in one read (sounds and pictures of a megabyte load at every start).
  static std::optional<std::vector<std::uint8_t>> ReadBinaryFile(const std::filesystem::path& file);
  static void ClearCache();

 private:
  static void AddLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);
  static std::shared_ptr<Asset> LoadAny(std::type_index type, std::string_view path, bool quietIfMissing);
};

// Asset fields are written as their resource path.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static bool Load(const nlohmann::json& j, std::shared_ptr<T>& v, LoadContext& ctx, const std::string& f) {
    std::string path;
    switch (detail::ReadPathField(j, "a resource path", path, ctx, f)) {
      case detail::PathField::kNull:
        v.reset();
        return true;
      case detail::PathField::kWrongType:
        return false;
      case detail::PathField::kPath:
        break;
    }
    v = Resources::Load<T>(path);
    if (!v) ctx.Error(f, "cannot load resource '" + path + "'");
    return v != nullptr;
  }
  static void Save(const std::shared_ptr<T>& v, nlohmann::json& out) {
    if (v)
      FieldTraits<std::string>::Save(v->resourcePath, out);
    else
      detail::SaveNull(out);
  }
};

}  // namespace bloom

/*
 * Turns a resource path and an asset kind into a cached object built from a file under the content
 * folder. LoadAny looks in the cache, finds the loader of the kind, lets Resolve pick a file and
 * runs the loader; a success is cached, a failure is not and so is tried again at the next
 * request. The root folder, the loaders and the cache sit in one State. The loaders of the two
 * JSON kinds are added at the first load.
 */
#include "engine/core/resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/json_asset.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/services.h"

namespace bloom {
namespace fs = std::filesystem;

namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader loader;
};

// Set up once at start (the loaders, the content folder), so it outlives
// Services::Reset.
struct State {
  static constexpr bool kKeptOnReset = true;
  bool builtinLoaders = false;
  fs::path root = "content";
  std::map<std::type_index, LoaderEntry> loaders;
  // Keyed by kind too: JsonAsset and ObjectTemplate both read .json, so one path can stand for an
  // asset of each.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
};

State& state() { return Services::Current().Get<State>(); }

// The document goes to `out`, which is left untouched on failure; the returned Asset is empty and
// serves just to be tested against null.
std::shared_ptr<Asset> LoadJsonFile(const fs::path& file, nlohmann::json& out) {
  auto text = Resources::ReadTextFile(file);
  if (!text) {
    log::Error(file.string() + ": cannot read file");
    return nullptr;
  }
  auto parsed = ParseJsonText(*text, file.string());
  if (!parsed) return nullptr;
  out = std::move(*parsed);
  return std::make_shared<Asset>();  // a marker of success
}

void RegisterBuiltinLoaders() {
  if (state().builtinLoaders) return;
  state().builtinLoaders = true;
  Resources::RegisterLoader<JsonAsset>({".json"}, [](const fs::path& file, const std::string&) {
    auto asset = std::make_shared<JsonAsset>();
    if (!LoadJsonFile(file, asset->document)) return std::shared_ptr<Asset>();
    return std::shared_ptr<Asset>(asset);
  });
  Resources::RegisterLoader<ObjectTemplate>({".json"}, [](const fs::path& file, const std::string&) {
    auto asset = std::make_shared<ObjectTemplate>();
    if (!LoadJsonFile(file, asset->root())) return std::shared_ptr<Asset>();
    if (!asset->root().is_object()) {
      log::Error(file.string() + ": a template must be one JSON object");
      return std::shared_ptr<Asset>();
    }
    return std::shared_ptr<Asset>(asset);
  });
}

}  // namespace

ObjectTemplate::ObjectTemplate() : root_(std::make_unique<nlohmann::json>()) {}

ObjectTemplate::~ObjectTemplate() = default;

bool ObjectTemplate::rootActive() const {
  auto it = root_->find("active");
  // An absent or non-boolean "active" counts as true, the same default that SceneBuilder::Build
  // starts from.
  return it == root_->end() || !it->is_boolean() || it->get<bool>();
}

void Resources::SetContentRoot(fs::path root) {
  state().root = std::move(root);
  // Cache keys do not contain the root, so old entries would answer for files of the new folder.
  ClearCache();
}

const fs::path& Resources::ContentRoot() { return state().root; }

// For /opt/bin/game this tries /opt/bin/content, then /opt/share/bloom/content; the fallback is
// returned without checking that it exists.
fs::path Resources::DefaultContentRoot(const fs::path& executable, const fs::path& sourceContent) {
  std::error_code ec;
  fs::path folder = executable.parent_path();
  // The build tree keeps content beside the executable; an installed game keeps
  // it under share/ next to bin/.
  for (fs::path candidate : {folder / "content", folder / ".." / "share" / "bloom" / "content"})
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
  return sourceContent;
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty()) return false;
  fs::path p{std::string(path)};
  if (p.is_absolute() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  // Compares whole parts: "a/../b" is refused, "a..b/c" is not.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

std::optional<fs::path> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions,
                                           bool quietIfMissing) {
  if (!IsSafePath(path)) {
    log::Error("resource path '" + std::string(path) +
               "' is refused: it must stay inside the content folder");
    return std::nullopt;
  }
  std::error_code ec;
  fs::path base = state().root / std::string(path);
  // An exact file name wins over one completed with an extension; the extensions are then tried in
  // their given order.
  if (fs::is_regular_file(base, ec)) return base;
  for (const auto& ext : extensions) {
    fs::path candidate = base;
    // Appends rather than replaces: "Level1.v2" becomes "Level1.v2.json", not "Level1.json".
    candidate += ext;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  if (!quietIfMissing)
    log::Error("resource '" + std::string(path) + "' not found under " + state().root.string());
  return std::nullopt;
}

std::optional<std::string> Resources::ReadTextFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::optional<std::vector<std::uint8_t>> Resources::ReadBinaryFile(const fs::path& file) {
  // A folder opens as a stream too, of no sensible size.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  // Opened at the end so that tellg gives the size, which allows one allocation and one read.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  // An empty file succeeds here with zero bytes; a short read gives nullopt.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

void Resources::ClearCache() { state().cache.clear(); }

void Resources::AddLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
  // A second registration for a kind replaces the first.
  state().loaders[type] = {std::move(extensions), std::move(loader)};
}

std::shared_ptr<Asset> Resources::LoadAny(std::type_index type, std::string_view path, bool quietIfMissing) {
  RegisterBuiltinLoaders();
  State& s = state();
  auto key = std::make_pair(type, std::string(path));
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto loader = s.loaders.find(type);
  if (loader == s.loaders.end()) {
    log::Error("no loader for the kind of resource '" + std::string(path) + "'");
    return nullptr;
  }
  auto file = Resolve(path, loader->second.extensions, quietIfMissing);
  if (!file) return nullptr;
  std::shared_ptr<Asset> asset;
  // A loader that throws is logged and ends as a null asset, like one that reports failure.
  try {
    asset = loader->second.loader(*file, std::string(path));
  } catch (const std::exception& e) {
    log::Error(file->string() + ": cannot be loaded: " + e.what());
  }
  if (!asset) return nullptr;
  // The path as requested, without the root or an added extension; FieldTraits::Save writes it
  // back to content.
  asset->resourcePath = std::string(path);
  s.cache[key] = asset;
  return asset;
}

}  // namespace bloom

#include "game/services/attribution_settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace game {
namespace {

constexpr std::size_t kDeveloperKeyLength = 22;
constexpr std::size_t kAppIdLength = 10;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The string field `name` when it has the required form, else "" with an error.
std::string ReadField(const nlohmann::json& doc, const char* name, bool (*valid)(std::string_view),
                      const char* form, const std::string& file) {
  auto it = doc.find(name);
  if (it == doc.end() || !it->is_string() || !valid(it->get_ref<const std::string&>())) {
    bloom::log::Error(file + ": field '" + name + "' must be a string of " + form);
    return {};
  }
  return it->get<std::string>();
}

}  // namespace

bool IsDeveloperKey(std::string_view text) {
  return text.size() == kDeveloperKeyLength && std::all_of(text.begin(), text.end(), IsAsciiLetterOrDigit);
}

bool IsAppId(std::string_view text) {
  return text.size() == kAppIdLength && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

AttributionSettings LoadAttributionSettings(std::string_view resourcePath) {
  const auto file = bloom::Resources::Resolve(resourcePath, {".json"});
  if (!file) return {};  // Resolve has said why
  const std::string fileName = file->string();
  const auto text = bloom::Resources::ReadTextFile(*file);
  if (!text) {
    bloom::log::Error(fileName + ": cannot read file");
    return {};
  }
  // Parsed here, not through the resource cache, because a parser message
  // quotes the text around the fault, and that text may be a secret.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    bloom::log::Error(fileName + ": expected one JSON object with 'developerKey' and 'appId'");
    return {};
  }
  return {
      .developerKey = ReadField(doc, "developerKey", IsDeveloperKey, "22 ASCII letters and digits", fileName),
      .appId = ReadField(doc, "appId", IsAppId, "10 decimal digits", fileName)};
}

}  // namespace game

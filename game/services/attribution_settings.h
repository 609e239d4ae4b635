#pragma once
// The attribution service's two settings, kept in a content file rather than
// in code:
//
//   content/Settings/Attribution.json: {"developerKey": "<22 letters or digits>", "appId": "<10 digits>"}
//
// Messages about the file name it and the field, never a value.

#include <string>
#include <string_view>

namespace game {

struct AttributionSettings {
  std::string developerKey;  // 22 ASCII letters and digits
  std::string appId;         // 10 decimal digits
};

bool IsDeveloperKey(std::string_view text);
bool IsAppId(std::string_view text);

// Reads the settings at a resource path ("Settings/Attribution"). A missing
// file, malformed JSON or a field of the wrong form is logged as an error and
// leaves that field (or both) empty.
AttributionSettings LoadAttributionSettings(std::string_view resourcePath);

}  // namespace game

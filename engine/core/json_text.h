#pragma once
// Reading JSON content text. Nesting is measured on the raw text before it is
// parsed: a value nested thousands deep is refused before any recursive copy,
// print or walk of it could exhaust the stack.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace bloom {

// Deepest nesting of arrays and objects in the text, counted up to `stopAt`
// (a deeper text returns stopAt + 1). Brackets inside strings do not count.
int JsonNestingDepth(std::string_view text, int stopAt);

// Parses `text`; on malformed JSON, numbers beyond double range or nesting
// beyond limits::kMaxJsonDepth logs "FILE: ..." and returns nothing.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& file);

}  // namespace bloom

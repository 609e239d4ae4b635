/*
 * Scans the raw text once for nesting depth and parses it only if the depth is within the limit. A
 * refusal for depth or for malformed text is logged with the file name and returned as an empty
 * optional.
 */
#include "engine/core/json_text.h"

#include "engine/core/content_limits.h"
#include "engine/core/log.h"

namespace bloom {

int JsonNestingDepth(std::string_view text, int stopAt) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // A backslash shields just the next character: in "a\"[" the inner quote does not end the
    // string, so the bracket stays uncounted.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > stopAt) return stopAt + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Stray closers never take the depth below zero: "]][" still counts 1.
      --depth;
    }
  }
  return deepest;
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& file) {
  if (JsonNestingDepth(text, limits::kMaxJsonDepth) > limits::kMaxJsonDepth) {
    log::Error(file + ": JSON nested more than " + std::to_string(limits::kMaxJsonDepth) +
               " levels deep; the file is refused");
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // parse errors and number overflow (1e400)
    log::Error(file + ": malformed JSON: " + e.what());
    return std::nullopt;
  }
}

}  // namespace bloom

/*
 * Checks a link and passes it to the installed handler. OpenLink returns true only when the
 * handler reports success; a refused link, a missing handler and a failed handler all give false,
 * each with its own log line.
 */
#include "engine/media/link_opener.h"

#include <cctype>
#include <string>

#include "engine/core/log.h"

namespace bloom {
namespace {

std::function<bool(std::string_view)>& Handler() {
  // Created on first use, so a handler can be set even during static initialisation.
  static std::function<bool(std::string_view)> handler;
  return handler;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
  size_t schemeEnd = 0;
  if (StartsWithNoCase(url, "https://"))
    schemeEnd = 8;
  else if (StartsWithNoCase(url, "http://"))
    schemeEnd = 7;
  else
    return false;
  // The limit covers the whole link, scheme included.
  if (url.size() == schemeEnd || url.size() > 2048) return false;
  // A host must follow the scheme.
  if (url[schemeEnd] == '/' || url[schemeEnd] == '?' || url[schemeEnd] == '#') return false;
  for (char c : url) {
    // As unsigned values, UTF-8 bytes above 0x7f pass; as negative chars they would count as
    // control characters.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool OpenLink(std::string_view url) {
  if (!IsOpenableLink(url)) {
    log::Warning("OpenLink: refused \"" + std::string(url.substr(0, 200)) +
                 "\" (only http:// and https:// links open)");
    return false;
  }
  if (!Handler()) {
    log::Info("OpenLink: " + std::string(url));
    return false;
  }
  if (!Handler()(url)) {
    log::Warning("OpenLink: the system could not open " + std::string(url));
    return false;
  }
  return true;
}

void SetLinkHandler(std::function<bool(std::string_view url)> handler) { Handler() = std::move(handler); }

}  // namespace bloom

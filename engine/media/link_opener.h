#pragma once
// Opens a web link with the system's handler (browser or store). Only http://
// and https:// links without spaces or control characters are opened; anything
// else is refused with a warning. Until a system handler is installed (the
// window does that), links are only logged: headless runs open nothing.

#include <functional>
#include <string_view>

namespace bloom {

// True when `url` is a link the game may hand to the system.
bool IsOpenableLink(std::string_view url);

// Refuses or opens; returns whether the link went to a handler.
bool OpenLink(std::string_view url);

// The handler that opens accepted links; an empty function restores logging only.
void SetLinkHandler(std::function<bool(std::string_view url)> handler);

// Installs SDL's URL opener as the handler (window runs).
void UseSystemLinkHandler();

}  // namespace bloom

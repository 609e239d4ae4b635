// SDL adapter: the system's URL handler.
#include <SDL2/SDL.h>

#include <string>

#include "engine/media/link_opener.h"

namespace bloom {

void UseSystemLinkHandler() {
  SetLinkHandler([](std::string_view url) { return SDL_OpenURL(std::string(url).c_str()) == 0; });
}

}  // namespace bloom

#pragma once
// Registers the media module's component kinds and its video clip loader.

namespace bloom {

void RegisterMediaComponents();
void RegisterMediaResources();

}  // namespace bloom

#pragma once
// Registers the UI component kinds by the names content uses.

namespace bloom {

void RegisterUiComponents();

}  // namespace bloom

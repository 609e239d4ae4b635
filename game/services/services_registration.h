#pragma once
// Registration of the outside services' components by their names in
// content. Call once at start-up, before the first scene loads.

namespace game {

void RegisterServiceComponents();

}  // namespace game

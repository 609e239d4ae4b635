#pragma once
// Registers the destructible terrain's component kinds under the names
// content uses: "Destruction2D", "Destruction2DManager", "Destruction2DBuffer".

namespace game {

void RegisterTerrainComponents();

}  // namespace game

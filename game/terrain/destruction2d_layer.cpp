/*
 * Both flag accessors share one range check before indexing the array, so Selected never matches
 * an id such as 10, while All matches it without looking.
 */
#include "game/terrain/destruction2d_layer.h"

namespace game {

namespace {
bool ValidId(int id) { return id >= 0 && id < Destruction2DLayer::kLayerCount; }
}  // namespace

void Destruction2DLayer::SetLayer(int id, bool value) {
  if (ValidId(id)) layers_[static_cast<std::size_t>(id)] = value;
}

bool Destruction2DLayer::GetLayerState(int id) const {
  return ValidId(id) && layers_[static_cast<std::size_t>(id)];
}

bool Destruction2DLayer::Matches(int layerId) const {
  return type_ == Destruction2DLayerType::All || GetLayerState(layerId);
}

}  // namespace game

#pragma once
// The layer filter of the destructible terrain: which destructible objects a
// cut or a stamp is offered to. A plain value; copy it freely.

#include <array>
#include <cstdint>

namespace game {

// Layer ids a destructible object can sit on.
enum class DestructionLayer : std::int32_t {
  Layer1 = 0,
  Layer2 = 1,
  Layer3 = 2,
  Layer4 = 3,
  Layer5 = 4,
  Layer6 = 5,
  Layer7 = 6,
  Layer8 = 7,
};

enum class Destruction2DLayerType : std::int32_t { All = 0, Selected = 1 };

class Destruction2DLayer {
 public:
  static constexpr int kLayerCount = 10;

  // A filter of type All with every flag off.
  static Destruction2DLayer Create() { return Destruction2DLayer(); }

  void SetLayerType(Destruction2DLayerType type) { type_ = type; }
  Destruction2DLayerType GetLayerType() const { return type_; }
  // Ids outside 0..9 are ignored by the setter and read as off.
  void SetLayer(int id, bool value);
  bool GetLayerState(int id) const;
  // All flags off; the type stays.
  void DisableLayers() { layers_ = {}; }

  // All matches every id; Selected matches the ids whose flag is on.
  bool Matches(int layerId) const;

 private:
  Destruction2DLayerType type_ = Destruction2DLayerType::All;
  std::array<bool, kLayerCount> layers_{};
};

}  // namespace game

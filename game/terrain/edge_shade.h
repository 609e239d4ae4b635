#pragma once
// The darker edge along cuts: a thin band around every erase shape where the
// remaining picture is shaded towards a colour before the shape is erased.
//
// The band is stamped with a shaded copy of the picture (taken before any
// erase) rather than with a translucent colour, so a pixel inside the bands
// of several cuts - the overlapping capsules of one stroke, say - is shaded
// once, exactly as much as a pixel inside one band.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/mesh.h"
#include "engine/render/raster_surface.h"
#include "game/terrain/geometry/polygon2d.h"

namespace bloom {
class Material;
}

namespace game {

struct EdgeShade {
  // Band width in the object's local units (the picture's pixels divided by
  // its pixels per unit); 0 leaves cuts without a shade.
  float width = 0;
  // What the band is shaded towards; its alpha is how far (1: this colour).
  bloom::Color color{0.29f, 0.13f, 0.03f, 0.7f};

  bool enabled() const { return width > 0; }
  constexpr bool operator==(const EdgeShade&) const = default;
};

// The shaded picture the bands are stamped with, and the colour it was
// shaded towards.
struct EdgeShadeStamp {
  std::shared_ptr<bloom::Material> material;  // "Krumel2D/ModifierShader" on the picture
  bloom::Color color;
};

// Triangles covering every point within `width` of the polygon's rings
// (outline and holes), in the polygon's space. A convex outline without
// holes gives the outline grown outwards, inside included; any other shape
// gives a strip along each ring. Corners are rounded. None for a polygon
// with fewer than three distinct points or points that are not numbers.
// The triangles may overlap.
std::optional<bloom::Mesh> EdgeShadeMesh(const Polygon2D& polygon, float width);

// The picture with every pixel's colour moved towards the shade's colour by
// its alpha, each pixel fully opaque: stamped, it replaces the colour of
// what it covers and leaves the alpha.
void ShadePicture(const bloom::PixelSurface& picture, bloom::Color color, bloom::PixelSurface& out);

}  // namespace game

namespace bloom {

// Content form: {"width": 0.12, "color": [r, g, b, strength]}; either key
// may be left out. A bad value is reported and the setting left as it was.
template <>
struct FieldTraits<game::EdgeShade> {
  static bool Load(const nlohmann::json& j, game::EdgeShade& v, LoadContext& ctx, const std::string& f);
  static void Save(const game::EdgeShade& v, nlohmann::json& out);
};

}  // namespace bloom

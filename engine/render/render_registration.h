#pragma once
// Registration of the render module's resource kinds and component kinds.
//
// Resources (paths without extension, as everywhere):
//   Texture   "Art/ground"  -> Art/ground.png, or Art/ground.svg at the size the SVG gives itself.
//   Sprite    "Art/ground"  -> Art/ground.sprite.json, else the picture itself as one sprite
//             over the whole texture, pivot at the centre, 100 pixels per unit, bilinear.
//   Material  "Materials/X" -> Materials/X.material.json.
//
// A sprite description, "NAME.sprite.json" (every field but "image" optional):
//   { "image": "Art/ground.svg",      picture: resource path, extension optional
//     "width": 1024, "height": 1024,  SVG raster size in pixels (fits inside, keeps
//                                     the aspect; one side alone scales by it)
//     "pixelsPerUnit": 100,
//     "pivot": [0.5, 0.5],            fraction of the rectangle
//     "rect": [0, 0, 1024, 1024],     pixels of the texture, default the whole of it
//     "extrude": 0,
//     "filter": "bilinear",           or "point"
//     "wrap": "clamp" }               or "repeat"
// Each description makes its own texture, so its filter and size are its own.
//
// A material description, "NAME.material.json":
//   { "shader": "Sprites/Default", "mainTexture": "Art/water", "color": [1, 1, 1, 1] }

namespace bloom {

void RegisterRenderResources();
// "Camera", "SpriteRenderer", "MeshFilter", "MeshRenderer", "SplineShapeController",
// "SplineShapeRenderer".
void RegisterRenderComponents();

}  // namespace bloom

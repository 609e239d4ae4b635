#pragma once
// Shaders found by name and materials made from them. A shader here is one of
// the rasterizer's pixel operations; a material adds a main texture and a colour.
//
//   "Sprites/Default"          textured, tinted by vertex and material colour, alpha-blended
//   "Krumel2D/RemoveShader"    every covered pixel becomes fully transparent
//   "Krumel2D/ModifierShader"  stamps its texture's colour where the picture is
//                              opaque; the picture keeps its alpha
//
// An unknown name logs an error; a material made from it draws nothing.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "engine/render/raster.h"
#include "engine/render/texture.h"

namespace bloom {

class Shader {
 public:
  // The shader of that name, or nullptr (with a logged error).
  static std::shared_ptr<const Shader> Find(std::string_view name);

  const std::string& name() const { return name_; }
  RasterOp op() const { return op_; }

  Shader(std::string name, RasterOp op) : name_(std::move(name)), op_(op) {}

 private:
  std::string name_;
  RasterOp op_;
};

class Material : public Asset {
 public:
  explicit Material(std::shared_ptr<const Shader> shader);
  // Finds the shader by name; an unknown name gives a material that draws nothing.
  explicit Material(std::string_view shaderName);

  const std::shared_ptr<const Shader>& shader() const { return shader_; }
  bool drawsAnything() const { return shader_ != nullptr; }

  // The texture sampled by the pass; a render texture serves as well.
  std::shared_ptr<Texture> mainTexture;
  Color color = Color::White();

 private:
  std::shared_ptr<const Shader> shader_;
};

}  // namespace bloom

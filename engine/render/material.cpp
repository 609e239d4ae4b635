/*
 * Looks shaders up by exact name in a small fixed table and builds materials on the entries.
 */
#include "engine/render/material.h"

#include <array>

#include "engine/core/log.h"

namespace bloom {

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
  // Built on the first call and kept, so materials with the same shader name share one Shader.
  static const std::array<std::shared_ptr<const Shader>, 3> shaders = {
      std::make_shared<const Shader>("Sprites/Default", RasterOp::AlphaBlend),
      std::make_shared<const Shader>("Krumel2D/RemoveShader", RasterOp::Erase),
      std::make_shared<const Shader>("Krumel2D/ModifierShader", RasterOp::Stamp),
  };
  for (const auto& s : shaders)
    if (s->name() == name) return s;
  log::Error("shader '" + std::string(name) + "' not found; its material draws nothing");
  return nullptr;
}

Material::Material(std::shared_ptr<const Shader> shader) : shader_(std::move(shader)) {}

// An unknown name leaves shader_ null, which drawsAnything() reports as false.
Material::Material(std::string_view shaderName) : shader_(Shader::Find(shaderName)) {}

}  // namespace bloom

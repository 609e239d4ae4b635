#pragma once
// A mesh on an object (MeshFilter) drawn with a material (MeshRenderer): the
// material's pass, the mesh's vertices mapped by the object's transform, its
// texture coordinates and white vertex colour (the material tints).

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"

namespace bloom {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<Material> material;

  bool GetWorldBounds(Bounds& out) const override;
  void Draw(RenderContext& context) override;
  void Reflect(Reflector& r) override;

 private:
  std::vector<DrawVertex> vertices_;
};

}  // namespace bloom

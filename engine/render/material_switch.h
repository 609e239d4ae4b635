#pragma once
// Shows another main texture on a material for the life of the switch, and
// a chosen one after it: a mesh shows the last finished picture while its
// render texture is being drawn anew, then the new picture.

#include <memory>
#include <utility>

#include "engine/render/material.h"

namespace bloom {

class MainTextureSwitch {
 public:
  MainTextureSwitch(std::shared_ptr<Material> material, std::shared_ptr<Texture> meanwhile,
                    std::shared_ptr<Texture> after)
      : material_(std::move(material)), after_(std::move(after)) {
    if (material_) material_->mainTexture = std::move(meanwhile);
  }
  ~MainTextureSwitch() {
    if (material_) material_->mainTexture = std::move(after_);
  }
  MainTextureSwitch(const MainTextureSwitch&) = delete;
  MainTextureSwitch& operator=(const MainTextureSwitch&) = delete;

 private:
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture> after_;
};

}  // namespace bloom

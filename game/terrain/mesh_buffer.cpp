/*
 * Keeps a destructible's quad picture and collider current as it is damaged. The first pass builds
 * the quad and stores the plain picture; a later pass with queued work redraws everything or adds
 * only the new erases to the stored output. PassHistory makes that choice and is told afterwards
 * what was written, so each path must record its result after its last write to the output
 * texture.
 */
#include "game/terrain/mesh_buffer.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/material_switch.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quad_mesh.h"
#include "engine/render/render_context.h"
#include "engine/render/render_texture.h"
#include "game/terrain/destruction2d.h"
#include "game/terrain/island_mask.h"
#include "game/terrain/pass_history.h"

namespace game {

void MeshBuffer::Pass() {
  Destruction2D* d = destructible.get();
  if (!d || !renderCamera || !d->renderTexture || !d->outputTexture || !d->outputMaterial) return;
  {
    const InCameraView inCameraView;
    RedrawQuad(*d);
  }
  // Runs even when nothing was redrawn, and comes after the block so that it sees the output this
  // pass wrote.
  d->UpdateCollider();
}

void MeshBuffer::RedrawQuad(Destruction2D& d) {
  if (!d.initialized) {
    InitializeQuad(d);
    return;
  }
  if (d.eraseEvents.empty() && !d.modifiersAdded) return;
  LaterPass(d);
  // Cleared only after LaterPass, which still reads both: CanDrawOver the flag, MakeNewEraseMeshes
  // the events.
  d.eraseEvents.clear();
  d.modifiersAdded = false;
}

void MeshBuffer::InitializeQuad(Destruction2D& d) {
  bloom::GameObject& object = d.gameObject();
  auto* renderer = object.AddComponent<bloom::MeshRenderer>();
  auto* filter = object.AddComponent<bloom::MeshFilter>();
  // The quad is as large as the picture in the object's own units.
  const float a = renderCamera->orthographicSize / d.transform().localScale().x;
  // With an orthographicSize of 5, a y scale or x scale of 2 gives different results only for x: x
  // scale 2 makes a 2.5, and a 200 x 100 output makes halfWidth 5.
  const float halfWidth =
      a * static_cast<float>(d.outputTexture->width()) / static_cast<float>(d.outputTexture->height());
  filter->mesh = std::make_shared<bloom::Mesh>(bloom::MakeQuadMesh(halfWidth, a));
  DrawSelf();
  ReadBackOutput(d);
  ShowRenderTexture(d);
  renderer->material = d.outputMaterial;
  // Nothing of the object's erase meshes is in this output yet.
  d.passHistory().RecordFullOutput(*d.outputTexture, 0);
  d.initialized = true;
}

void MeshBuffer::LaterPass(Destruction2D& d) {
  // The last finished picture stays on show while the render texture is
  // drawn anew; the new one replaces it when the switch ends.
  const bloom::MainTextureSwitch meanwhile(d.outputMaterial, d.outputTexture, d.renderTexture);
  if (d.passHistory().CanDrawOver(d))
    DrawNewErasesOverOutput(d);
  else
    DrawEverything(d);
  if (auto* renderer = d.gameObject().GetComponent<bloom::MeshRenderer>())
    renderer->material = d.outputMaterial;
}

void MeshBuffer::DrawEverything(Destruction2D& d) {
  DrawSelf();
  DrawModifiers(d);
  // Must follow the modifiers and precede the erases, because the shaded picture is made from the
  // target as it stands here.
  PrepareEdgeShade(d);
  MakeNewEraseMeshes(d);
  DrawEraseMeshes(d, 0);
  KeepOwnIslands(d);
  ReadBackOutput(d);
  d.passHistory().RecordFullOutput(*d.outputTexture, d.eraseMeshes.size());
}

void MeshBuffer::DrawNewErasesOverOutput(Destruction2D& d) {
  bloom::RenderContext* cameraContext = bloom::RenderContext::Current();
  if (!cameraContext) return;
  // Taken before new meshes are appended: with 5 old and 2 new, drawing starts at index 5.
  const std::size_t first = d.eraseMeshes.size();
  MakeNewEraseMeshes(d);
  Reach reach;
  {
    // DrawEraseMeshes draws into the current context, so making this one current sends the erases
    // to the output texture.
    bloom::RenderContext overOutput(d.outputTexture->mutableSurface(), cameraContext->view());
    bloom::ScopedRenderContext current(overOutput);
    reach = DrawEraseMeshes(d, first);
  }
  if (d.islandMask) d.islandMask->ClearOthers(d.outputTexture->mutableSurface(), reach.touched);
  d.outputTexture->Apply();
  // The camera has just cleared the render texture the quad shows.
  bloom::ReadPixels(*d.outputTexture, {0, 0, d.outputTexture->width(), d.outputTexture->height()},
                    *d.renderTexture, 0, 0);
  // Passes alphaChanged rather than touched, since bands recolour pixels without moving an
  // outline.
  d.passHistory().RecordPartialOutput(*d.outputTexture, d.eraseMeshes.size(), reach.alphaChanged);
}

void MeshBuffer::ReadBackOutput(Destruction2D& d) {
  d.outputTexture->filter = bloom::FilterMode::Point;
  bloom::ReadPixels(*d.renderTexture, {0, 0, d.outputTexture->width(), d.outputTexture->height()},
                    *d.outputTexture, 0, 0);
}

void MeshBuffer::ShowRenderTexture(Destruction2D& d) { d.outputMaterial->mainTexture = d.renderTexture; }

}  // namespace game

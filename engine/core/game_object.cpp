/*
 * Keeps the object tree and its components consistent while they change. An object is owned by its
 * parent's list or, as a root, by its scene, and re-parenting hands that ownership over. Activity
 * depends on the whole chain of ancestors, so changes compare activeInHierarchy before and after
 * and let Lifecycle run hooks only when the result differs. New components are attached, shown to
 * the modules, woken and enabled, in that order.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/internal/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace bloom {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  // A removed ancestor makes everything below it inactive, just as a switched-off one does.
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_ || !o->alive()) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_ || !alive()) return;
  bool was = activeInHierarchy();
  // Under an inactive parent only the flag changes: `was` and `now` are both false and no hook
  // runs.
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (!was && now) Lifecycle::Activate(*this);
  if (was && !now) Lifecycle::Deactivate(*this);
}

namespace {
// The local scale that gives `worldScale` under `parent` (exact without rotated, skewed parents).
Vec3 LocalScaleUnder(const GameObject* parent, Vec3 worldScale) {
  if (!parent) return worldScale;
  Vec3 p = parent->transform().lossyScale();
  // A world scale of 6 under a parent scale of 2 gives a local 3. On an axis where the parent's
  // scale is 0 no local value can restore the world scale, so it is passed through undivided.
  auto divide = [](float w, float s) { return s == 0 ? w : w / s; };
  return {divide(worldScale.x, p.x), divide(worldScale.y, p.y), divide(worldScale.z, p.z)};
}
}  // namespace

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this || !alive()) return;
  if (newParent && !newParent->alive()) {
    log::Error("'" + path() + "' cannot be moved under a removed object");
    return;
  }
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose and activity must be read before parent_ changes, as both depend on the old
  // ancestors.
  Vec3 worldPos = transform_.position();
  Quat worldRot = transform_.rotation();
  Vec3 worldScale = transform_.lossyScale();
  bool was = activeInHierarchy();

  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; });
    // Ownership is taken out before the erase, which would otherwise destroy this object in the
    // middle of its own method.
    self = std::move(*it);
    list.erase(it);
    // childView_ mirrors children_ as plain pointers, so both lists have to change together.
    auto& view = parent_->childView_;
    view.erase(std::find(view.begin(), view.end(), this));
  } else {
    self = scene_->ReleaseRoot(this);
  }
  parent_ = newParent;
  // Without a new parent the object becomes a root of the scene it is already in.
  Scene& target = newParent ? *newParent->scene_ : *scene_;
  Lifecycle::MoveToScene(*this, target);
  if (newParent) {
    newParent->childView_.push_back(this);
    newParent->children_.push_back(std::move(self));
  } else {
    target.AdoptRoot(std::move(self));
  }
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    transform_.SetLocalScale(LocalScaleUnder(newParent, worldScale));
  } else {
    transform_.SetLocalPosition(transform_.localPosition());
  }
  // Moving an active object under an inactive parent deactivates it, and the reverse wakes it,
  // though its own flag is unchanged.
  bool now = activeInHierarchy();
  if (!was && now) Lifecycle::Activate(*this);
  if (was && !now) Lifecycle::Deactivate(*this);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

GameObject* GameObject::FindChild(std::string_view relativePath) const {
  if (relativePath.empty() || relativePath == ".") return const_cast<GameObject*>(this);
  size_t slash = relativePath.find('/');
  std::string_view head = relativePath.substr(0, slash);
  // Takes one name per level: "A/B/C" looks for "A" here and passes "B/C" on. The first live child
  // with a matching name decides; siblings of the same name are not tried if the rest of the path
  // fails below it.
  for (GameObject* c : childView_) {
    if (c->alive() && c->name_ == head)
      return slash == std::string_view::npos ? c : c->FindChild(relativePath.substr(slash + 1));
  }
  return nullptr;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  if (!alive()) {
    // Its memory would go with the object's, under live handles: born removed instead.
    log::Error("a component cannot be added to the removed object '" + path() + "'");
    Lifecycle::Discard(*this, std::move(component));
    // The pointer is returned even for a refused component, so callers can test alive() on it.
    return raw;
  }
  Lifecycle::AttachSilently(*this, std::move(component));
  // Modules inject here, so this has to come before Awake, which may rely on what they provide.
  scene_->engine().NotifyComponentsCreated(*scene_, {raw});
  if (activeInHierarchy()) {
    if (!raw->awoken_) {
      // Set before the hook, so that Awake is not entered a second time and SetEnabled already
      // treats the component as awake.
      raw->awoken_ = true;
      Lifecycle::CallHook(*raw, "Awake", [raw] { raw->Awake(); });
    }
    // Tested after Awake because that hook may have removed or disabled the component.
    if (raw->alive() && raw->enabled_) Lifecycle::EnableComponent(*raw);
  }
  return raw;
}

// Returns a copy, so hooks called while walking it may add or remove components without
// invalidating the walk.
std::vector<Component*> GameObject::components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (const auto& c : components_)
    if (c->alive()) out.push_back(c.get());
  return out;
}

}  // namespace bloom

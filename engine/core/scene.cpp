/*
 * Owns a tree of game objects, builds such trees from JSON and runs the per-frame work of their
 * components. Building goes in fixed steps: create the objects inactive, load their settings,
 * resolve references between them, announce the components, then activate. The frame phases walk
 * lists that running hooks may change, so they work on copies, by index or through handles.
 * Stopping a routine merely clears a flag; its frame is destroyed later, when the routine is not
 * executing. FreeGraveyard frees removed components and objects, so raw pointers to them must not
 * be kept past it.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/content_limits.h"
#include "engine/core/engine.h"
#include "engine/core/internal/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"

namespace bloom {

namespace {
// Slack for rounding in sums of doubles, so that a wait due at this very frame does not slip to
// the next one.
constexpr double kTimeEpsilon = 1e-9;
}

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
  // Entries hold bare coroutine handles, which do not free their frames. This body runs before the
  // members are destroyed, so locals in those frames can still refer to scene objects.
  for (auto& r : routines_)
    if (r->coroutine) r->coroutine.destroy();
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  // rootView_ lists the same objects as roots_, in the same order, as plain pointers; a change to
  // one must be made to the other.
  rootView_.push_back(object.get());
  roots_.push_back(std::move(object));
}

// Hands ownership to the caller, or gives nullptr if the object is not a root here. The object's
// scene_ still names this scene afterwards.
std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  rootView_.erase(std::find(rootView_.begin(), rootView_.end(), object));
  return owned;
}

namespace {
// A removed parent would take the new object down with it unseen: refuse it.
GameObject* LiveParentOrNone(GameObject* parent, const std::string& what) {
  if (!parent || parent->alive()) return parent;
  log::Error("'" + what + "' cannot be made under a removed object; it becomes a root");
  return nullptr;
}
}  // namespace

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  parent = LiveParentOrNone(parent, name);
  // An object lives in the scene of its parent.
  if (parent && parent->scene_ != this) return parent->scene_->CreateObject(std::move(name), parent);
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    parent->childView_.push_back(raw);
    parent->children_.push_back(std::move(object));
  } else {
    AdoptRoot(std::move(object));
  }
  // Under an inactive parent no activation happens here, even though the new object itself may be
  // active.
  if (raw->activeInHierarchy()) Lifecycle::Activate(*raw);
  return raw;
}

namespace {
// Parent before children. A removed object is skipped with its whole subtree. The child list is
// copied after fn has run, so children that fn adds to `o` are visited too.
void Walk(GameObject& o, const std::function<void(GameObject&)>& fn) {
  if (!o.alive()) return;
  fn(o);
  if (o.children().empty()) return;
  std::vector<GameObject*> children = o.children();  // fn may change the hierarchy
  for (GameObject* c : children) Walk(*c, fn);
}
}  // namespace

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  // A copy, so roots added during the walk are not visited. fn must not call FreeGraveyard, which
  // could free objects this copy still points to.
  std::vector<GameObject*> roots = rootView_;
  for (GameObject* r : roots) Walk(*r, fn);
}

// ---- building objects from JSON ---------------------------------------------

// Builds object trees from descriptions; hooks wait until the tree is complete.
struct SceneBuilder {
  Scene& scene;
  LoadContext& ctx;
  // In build order, a parent's components before those of its children; handed to the engine once
  // references are resolved.
  std::vector<Component*> created;

  bool ReadTransform(const nlohmann::json& desc, GameObject& o) {
    // Pose fields may stand in a "transform" object or directly in the description. If "transform"
    // is there, it alone is read: a "position" beside it is ignored.
    const nlohmann::json* t = &desc;
    if (auto it = desc.find("transform"); it != desc.end()) {
      if (!it->is_object()) {
        ctx.Error("transform", "expected an object");
        return false;
      }
      t = &*it;
    }
    if (auto it = t->find("position"); it != t->end()) {
      float p[3] = {0, 0, 0};
      // Two numbers are a 2D position: [3, 4] gives (3, 4, 0). Any other shape must pass as three
      // numbers, or the position stays as it was.
      if (it->is_array() && it->size() == 2) {
        if (detail::LoadFloats(*it, p, 2, ctx, "position")) o.transform().SetLocalPosition({p[0], p[1], 0});
      } else if (detail::LoadFloats(*it, p, 3, ctx, "position")) {
        o.transform().SetLocalPosition({p[0], p[1], p[2]});
      }
    }
    if (auto it = t->find("rotation"); it != t->end()) {
      Quat q;
      if (detail::LoadRotation(*it, q, ctx, "rotation")) o.transform().SetLocalRotation(q);
    }
    // Read after "rotation", so a valid angle wins when both are given.
    if (auto it = t->find("angle"); it != t->end()) {
      if (!it->is_number())
        ctx.Error("angle", "expected a number of degrees");
      else if (detail::RealInRange(*it, ctx, "angle"))
        o.transform().SetLocalRotation(Quat::FromEulerZDegrees(it->get<float>()));
    }
    if (auto it = t->find("scale"); it != t->end()) {
      float s[3] = {1, 1, 1};
      // For two numbers the z scale is 1, not 0, which would flatten the object.
      if (it->is_array() && it->size() == 2) {
        if (detail::LoadScale(*it, s, 2, ctx, "scale")) o.transform().SetLocalScale({s[0], s[1], 1});
      } else if (detail::LoadScale(*it, s, 3, ctx, "scale")) {
        o.transform().SetLocalScale({s[0], s[1], s[2]});
      }
    }
    return true;
  }

  // A faulty entry is reported and skipped while the rest of the list still loads. A component
  // whose settings fail to load is attached all the same.
  void AddComponents(const nlohmann::json& list, GameObject& o) {
    if (!list.is_array()) {
      ctx.Error("components", "expected a list");
      return;
    }
    for (const auto& cdesc : list) {
      if (!cdesc.is_object() || !cdesc.contains("type") || !cdesc["type"].is_string()) {
        ctx.Error("components", "each component needs a \"type\" string");
        continue;
      }
      std::string type = cdesc["type"].get<std::string>();
      auto component = ComponentRegistry::Get().Create(type);
      if (!component) {
        ctx.Error("", "unknown component kind '" + type + "'; skipped");
        continue;
      }
      // Kept to restore below, so that errors in the next component do not carry this one's name.
      std::string where = ctx.where;
      ctx.where += ", component '" + type + "'";
      // "type" and "enabled" belong to the loader, not to the component's own settings, so
      // LoadSettings gets a copy without them.
      nlohmann::json settings = nlohmann::json::object();
      for (auto it = cdesc.begin(); it != cdesc.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          if (it->is_boolean())
            component->SetEnabled(it->get<bool>());
          else
            ctx.Error("enabled", "expected true or false");
          continue;
        }
        settings[it.key()] = it.value();
      }
      LoadSettings(*component, settings, ctx);
      ctx.where = where;
      Component* raw = component.get();
      // Moving the unique_ptr leaves the component at its address. This matters because references
      // deferred by LoadSettings hold pointers to its fields.
      Lifecycle::AttachSilently(o, std::move(component));
      created.push_back(raw);
    }
  }

  // Builds one object and, by recursion, its children; depth is 0 at the root of the tree. A child
  // that is refused returns nullptr and is left out, while its siblings are still built.
  GameObject* Build(const nlohmann::json& desc, GameObject* parent, int depth = 0) {
    if (!desc.is_object()) {
      ctx.Error("", "an object description must be a JSON object");
      return nullptr;
    }
    if (depth > limits::kMaxObjectDepth) {
      ctx.Error("children", "objects nested more than " + std::to_string(limits::kMaxObjectDepth) +
                                " levels deep; the deeper ones are dropped");
      return nullptr;
    }
    std::string name = "GameObject";
    if (auto it = desc.find("name"); it != desc.end()) {
      if (it->is_string())
        name = it->get<std::string>();
      else
        ctx.Error("name", "expected a string");
    }
    std::string where = ctx.where;
    // For a child "B" under the root "A", messages name the object 'A/B'.
    std::string path = parent ? parent->path() + "/" + name : name;
    ctx.where = "object '" + path + "'";
    // Created inactive so that no hook runs before the whole tree exists.
    auto object = std::make_unique<GameObject>(scene, name);
    GameObject* o = object.get();
    o->activeSelf_ = false;
    if (parent) {
      o->parent_ = parent;
      parent->childView_.push_back(o);
      parent->children_.push_back(std::move(object));
    } else {
      scene.AdoptRoot(std::move(object));
    }
    // Held back until the children are built; activeSelf_ stays false meanwhile.
    bool active = true;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      const std::string& k = it.key();
      // These keys are read elsewhere in this function or in ReadTransform; listing them here
      // keeps them from being reported as unknown. A new object field must be added here or given
      // a branch below.
      if (k == "name" || k == "transform" || k == "position" || k == "rotation" || k == "angle" ||
          k == "scale" || k == "components" || k == "children")
        continue;
      if (k == "tag") {
        if (it->is_string())
          o->SetTag(it->get<std::string>());
        else
          ctx.Error("tag", "expected a string");
      } else if (k == "active") {
        if (it->is_boolean())
          active = it->get<bool>();
        else
          ctx.Error("active", "expected true or false");
      } else {
        ctx.Error(k, "unknown object field");
      }
    }
    ReadTransform(desc, *o);
    if (auto it = desc.find("components"); it != desc.end()) AddComponents(*it, *o);
    if (auto it = desc.find("children"); it != desc.end()) {
      if (it->is_array()) {
        for (const auto& child : *it) Build(child, o, depth + 1);
      } else {
        ctx.Error("children", "expected a list");
      }
    }
    // Written directly rather than through activation, so still no hook runs; waking the finished
    // tree is up to the caller.
    o->activeSelf_ = active;
    ctx.where = where;
    return o;
  }

  // Builds one object tree, resolves its references and announces its
  // components; with `wake`, an active tree then wakes.
  static GameObject* BuildTree(Scene& scene, const nlohmann::json& description, const std::string& file,
                               GameObject* parent, bool wake);
};

namespace {
const std::string& FileName(const ObjectTemplate& t) {
  static const std::string unnamed = "template";
  return t.resourcePath.empty() ? unnamed : t.resourcePath;
}
}  // namespace

GameObject* SceneBuilder::BuildTree(Scene& requested, const nlohmann::json& description,
                                    const std::string& file, GameObject* parent, bool wake) {
  parent = LiveParentOrNone(parent, file);
  Scene& scene = parent ? parent->scene() : requested;  // an object lives in the scene of its parent
  // Deferred references capture this context by reference, so it must live until ResolveAll has
  // run.
  LoadContext ctx(file);
  SceneBuilder builder{scene, ctx, {}};
  GameObject* root = builder.Build(description, parent);
  if (!root) return nullptr;
  // Paths are relative to the root and leave out its name, unlike those in BuildRoots.
  ctx.ResolveAll([root](const std::string& path) { return root->FindChild(path); });
  // Comes after references are resolved and before any hook of the tree runs, so the engine sees
  // complete components that have not yet woken.
  scene.engine_.NotifyComponentsCreated(scene, builder.created);
  if (wake && root->activeInHierarchy()) Lifecycle::Activate(*root);
  return root;
}

GameObject* Scene::BuildFromJson(const nlohmann::json& description, const std::string& file,
                                 GameObject* parent) {
  return SceneBuilder::BuildTree(*this, description, file, parent, true);
}

std::vector<GameObject*> Scene::BuildRoots(const nlohmann::json& objects, const std::string& file) {
  // One context and one list serve all roots, so an object may refer to another root, even one
  // that comes later in the file.
  LoadContext ctx(file);
  SceneBuilder builder{*this, ctx, {}};
  std::vector<GameObject*> built;
  for (const auto& description : objects)
    if (GameObject* root = builder.Build(description, nullptr)) built.push_back(root);
  // A path in a scene file starts with the name of one of its roots.
  ctx.ResolveAll([&built](const std::string& path) -> GameObject* {
    std::string_view rest = path;
    size_t slash = rest.find('/');
    // "Tree/Branch/Leaf" splits into the root name "Tree" and the rest "Branch/Leaf"; without a
    // slash, substr takes the whole path and the root itself is the target. Among roots of equal
    // name the first one built is used.
    std::string_view head = rest.substr(0, slash);
    for (GameObject* root : built)
      if (root->name() == head)
        return slash == std::string_view::npos ? root : root->FindChild(rest.substr(slash + 1));
    return nullptr;
  });
  engine_.NotifyComponentsCreated(*this, builder.created);
  // Every root exists before the first one wakes.
  for (GameObject* root : built)
    if (root->alive() && root->activeInHierarchy()) Lifecycle::Activate(*root);
  // Hooks of an earlier root may have removed a later one; the loop above does not wake it, but it
  // is still in this list.
  return built;
}

GameObject* Scene::Instantiate(const ObjectTemplate& t, GameObject* parent) {
  return SceneBuilder::BuildTree(*this, t.root(), FileName(t), parent, true);
}

GameObject* Scene::Instantiate(const ObjectTemplate& t, Vec3 position, Quat rotation, GameObject* parent) {
  // Placed before it wakes, so that its components see their real pose.
  GameObject* o = SceneBuilder::BuildTree(*this, t.root(), FileName(t), parent, false);
  if (!o) return nullptr;
  // Replaces the position and rotation written in the template; its scale is kept.
  o->transform().SetPosition(position);
  o->transform().SetRotation(rotation);
  if (o->activeInHierarchy()) Lifecycle::Activate(*o);
  return o;
}

// ---- per-frame phases --------------------------------------------------------

void Scene::RunStarts() {
  // A Start may create components that queue their own; looping until the queue is empty starts
  // those in the same call.
  while (!startQueue_.empty()) {
    // Moved out so that additions to startQueue_ do not disturb the loop over this batch.
    std::vector<Handle<Component>> batch = std::move(startQueue_);
    startQueue_.clear();
    for (auto& h : batch) {
      Component* c = h.get();
      if (!c) continue;
      // Cleared before the checks, so that a component which is disabled now can be queued again
      // later.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      // Set before the call, so that a component queued again from within its own Start is not
      // started twice.
      c->started_ = true;
      Lifecycle::CallHook(*c, "Start", [c] { c->Start(); });
    }
  }
}

void Scene::RunUpdates() {
  // By index, since an Update may append to the list and move its storage. The size is read anew
  // at each step, so added components are reached in this pass, but are updated just if already
  // started.
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (c && c->started_) Lifecycle::CallHook(*c, "Update", [c] { c->Update(); });
  }
  // Gaps are closed after the pass, as shifting entries during it would make the index skip some.
  // [A, null, B] becomes [A, B], and B's updateSlot_ goes from 2 to 1 to match its new place.
  if (updateListHasGaps_) {
    size_t w = 0;
    for (size_t i = 0; i < updateList_.size(); ++i) {
      Component* c = updateList_[i];
      if (!c) continue;
      c->updateSlot_ = static_cast<int>(w);
      updateList_[w++] = c;
    }
    updateList_.resize(w);
    updateListHasGaps_ = false;
  }
}

void Scene::ResumeRoutine(RoutineEntry& e) {
  // Saved and restored because a running step may itself lead to another routine being resumed.
  RoutineEntry* previous = runningRoutine_;
  runningRoutine_ = &e;
  e.coroutine.resume();
  runningRoutine_ = previous;
  if (e.coroutine.done()) *e.running = false;
}

void Scene::RunRoutines() {
  if (routines_.empty()) return;
  // Over the routines of this moment: a step may start routines, or move its
  // object (and so its routines) to the other scene.
  std::vector<RoutineEntry*> current;
  // Points to the entries, not to the slots of routines_, so the pointers hold when that vector
  // grows or an entry moves to another scene.
  current.reserve(routines_.size());
  for (auto& e : routines_) current.push_back(e.get());
  for (RoutineEntry* e : current) {
    // Checked here again because a step run earlier in this loop may have stopped this routine or
    // removed its owner.
    if (!*e->running || !e->owner) continue;
    auto& p = e->coroutine.promise();
    // A wait begun in frame 10 resumes in frame 11 at the earliest, even a wait of 0 seconds.
    if (Time::frameCount() <= p.resumeAfterFrame) continue;
    // WaitSeconds(2) begun at time 5 is due at 7: at 6.99 it goes on waiting, at 6.9999999999 it
    // resumes, being within the tolerance.
    if (Time::time() + kTimeEpsilon < p.resumeAtTime) continue;
    ResumeRoutine(*e);
  }
  // Drop finished and stopped routines; none is running at this point.
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](auto& e) {
    // The others get their flag cleared as well, so a routine that lost its owner no longer counts
    // as running.
    if (*e->running && e->owner) return false;
    *e->running = false;
    e->coroutine.destroy();
    return true;
  });
  routines_.erase(it, routines_.end());
}

void Scene::StopRoutinesOf(const Component* owner) {
  // Clearing the flag is enough: RunRoutines destroys the frame later. A routine can therefore
  // stop itself, though its own frame must not be destroyed while it executes.
  for (auto& e : routines_)
    if (e->owner.get() == owner) *e->running = false;
}

// Covers the components of this one object, not those of its children.
void Scene::StopRoutinesOfObject(const GameObject& object) {
  for (auto& e : routines_)
    if (Component* c = e->owner.get(); c && &c->gameObject() == &object) *e->running = false;
}

void Scene::RunDelayedCalls() {
  // By index and without a fixed end, since a called method may schedule further calls. After an
  // erase, i already names the following entry and must not advance.
  for (size_t i = 0; i < delayedCalls_.size();) {
    DelayedCall& call = delayedCalls_[i];
    Component* c = call.owner.get();
    if (!c) {
      delayedCalls_.erase(delayedCalls_.begin() + static_cast<long>(i));
      continue;
    }
    // A call scheduled during this pass carries the current frame number and so waits for a later
    // frame; otherwise a method that schedules itself with no delay would keep this loop going.
    if (Time::frameCount() <= call.scheduledFrame || Time::time() + kTimeEpsilon < call.dueTime) {
      ++i;
      continue;
    }
    // Taken out before the erase, which leaves `call` referring to another entry or to none.
    // Erasing before the invocation also keeps the method from meeting its own spent call in the
    // list.
    std::string method = std::move(call.method);
    delayedCalls_.erase(delayedCalls_.begin() + static_cast<long>(i));
    // Starts true so that the error below is logged just when the lookup itself came back false.
    bool found = true;
    Lifecycle::CallHook(*c, method.c_str(),
                        [&] { found = ComponentRegistry::Get().InvokeMethod(*c, method); });
    if (!found)
      log::Error("delayed call: '" + c->kindName() + "' on object '" + c->gameObject().path() +
                 "' has no method '" + method + "' callable by name");
  }
}

void Scene::FreeGraveyard() {
  // Routine frames of dead owners go first: they may refer to the objects.
  auto it = std::remove_if(routines_.begin(), routines_.end(), [this](auto& e) {
    // A frame that is executing cannot be destroyed, so the running routine is spared even if its
    // owner is gone; a later pass drops it.
    if (e->owner || e.get() == runningRoutine_) return false;
    *e->running = false;
    e->coroutine.destroy();
    return true;
  });
  routines_.erase(it, routines_.end());
  // Components go before objects, so their destructors run while the removed objects still exist.
  componentGraveyard_.clear();
  graveyard_.clear();
}

void Scene::DestroyAll() {
  // A copy, since destroying roots may change the list. A root that a hook creates meanwhile is
  // not in it and is not destroyed here.
  std::vector<GameObject*> roots = rootView_;
  for (GameObject* r : roots) Lifecycle::DestroyObject(*r);
  FreeGraveyard();
}

}  // namespace bloom

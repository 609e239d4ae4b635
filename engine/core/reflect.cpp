#include "engine/core/reflect.h"

#include <map>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bloom {

void LoadContext::ResolveAll(const Resolver& resolver) {
  // Fixups may not add fixups; take them out first so the list stays valid.
  auto fixups = std::move(fixups_);
  fixups_.clear();
  for (auto& f : fixups) f(resolver);
}

void LoadContext::Error(const std::string& field, const std::string& message) const {
  std::string text = file_;
  if (!where.empty()) text += ": " + where;
  if (!field.empty()) text += ": setting '" + field + "'";
  log::Error(text + ": " + message);
}

namespace detail {

std::string JsonTypeName(const nlohmann::json& j) { return j.type_name(); }

bool LoadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const std::string& f) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.Error(f, "expected a list of " + std::to_string(n) + " numbers");
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (!j[i].is_number()) {
      ctx.Error(f, "expected a list of " + std::to_string(n) + " numbers");
      return false;
    }
  for (int i = 0; i < n; ++i) out[i] = j[i].get<float>();
  return true;
}

Component* FindComponentForHandle(GameObject* o, bool (*matches)(Component*)) {
  for (Component* c : o->components())
    if (matches(c)) return c;
  return nullptr;
}

std::string PathOf(const GameObject* o) { return o ? o->path() : std::string(); }

}  // namespace detail

bool FieldTraits<std::string>::Load(const nlohmann::json& j, std::string& v, LoadContext& ctx,
                                    const std::string& f) {
  if (!j.is_string()) {
    ctx.Error(f, "expected a string, got " + detail::JsonTypeName(j));
    return false;
  }
  v = j.get<std::string>();
  return true;
}

namespace {

struct FieldRef {
  void* field;
  const FieldOps* ops;
};

class Collector : public Reflector {
 public:
  std::vector<std::pair<std::string, FieldRef>> fields;

 protected:
  void Visit(const char* name, void* field, const FieldOps& ops) override {
    fields.push_back({name, {field, &ops}});
  }
};

}  // namespace

bool LoadSettings(Component& c, const nlohmann::json& settings, LoadContext& ctx) {
  Collector col;
  c.Reflect(col);
  std::map<std::string, FieldRef> byName(col.fields.begin(), col.fields.end());
  bool ok = true;
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    auto f = byName.find(it.key());
    if (f == byName.end()) {
      ctx.Error(it.key(), "unknown setting");
      ok = false;
      continue;
    }
    ok = f->second.ops->load(it.value(), f->second.field, ctx, it.key()) && ok;
  }
  return ok;
}

nlohmann::json SaveSettings(Component& c) {
  Collector col;
  c.Reflect(col);
  nlohmann::json out = nlohmann::json::object();
  for (auto& [name, ref] : col.fields) out[name] = ref.ops->save(ref.field);
  return out;
}

void CopySettings(Component& from, Component& to) {
  Collector a, b;
  from.Reflect(a);
  to.Reflect(b);
  if (a.fields.size() != b.fields.size()) return;
  for (size_t i = 0; i < a.fields.size(); ++i)
    if (a.fields[i].second.ops == b.fields[i].second.ops)
      a.fields[i].second.ops->copy(b.fields[i].second.field, a.fields[i].second.field);
}

std::vector<std::string> SettingNames(Component& c) {
  Collector col;
  c.Reflect(col);
  std::vector<std::string> names;
  for (auto& f : col.fields) names.push_back(f.first);
  return names;
}

}  // namespace bloom

#pragma once
// Reflected settings. A component lists each setting once in Reflect():
//   void Reflect(Reflector& r) override { r("leafWaterBound", leafWaterBound); }
// The same list loads settings from content, copies all settings onto another
// component of the same kind and prints them. A field type is supported
// through FieldTraits<T>; numbers, strings, bools, enums, vectors, colours,
// object and component handles and lists of them are built in; assets add
// their own traits next to their type.

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace bloom {

class GameObject;
class Component;

// State of one content load: where we are (for messages) and the object
// references to resolve once the whole object tree exists.
class LoadContext {
 public:
  explicit LoadContext(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }
  std::string where;  // "object 'A/B', component 'Tree'"
  // Resolves a path written in this file to an object, or nullptr.
  using Resolver = std::function<GameObject*(const std::string&)>;
  void Defer(std::function<void(const Resolver&)> fixup) { fixups_.push_back(std::move(fixup)); }
  void ResolveAll(const Resolver& resolver);
  void Error(const std::string& field, const std::string& message) const;

 private:
  std::string file_;
  std::vector<std::function<void(const Resolver&)>> fixups_;
};

template <class T, class Enable = void>
struct FieldTraits;  // Load(json, T&, ctx, field) -> bool; Save(const T&) -> json

struct FieldOps {
  bool (*load)(const nlohmann::json&, void*, LoadContext&, const std::string& field);
  nlohmann::json (*save)(const void*);
  void (*copy)(void* dst, const void* src);
};

template <class T>
const FieldOps& FieldOpsFor() {
  static const FieldOps ops{[](const nlohmann::json& j, void* f, LoadContext& ctx, const std::string& name) {
                              return FieldTraits<T>::Load(j, *static_cast<T*>(f), ctx, name);
                            },
                            [](const void* f) { return FieldTraits<T>::Save(*static_cast<const T*>(f)); },
                            [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); }};
  return ops;
}

class Reflector {
 public:
  virtual ~Reflector() = default;
  template <class T>
  void operator()(const char* name, T& field) {
    Visit(name, &field, FieldOpsFor<T>());
  }

 protected:
  virtual void Visit(const char* name, void* field, const FieldOps& ops) = 0;
};

// Settings of one component: load from a JSON object, save, copy.
bool LoadSettings(Component& c, const nlohmann::json& settings, LoadContext& ctx);
nlohmann::json SaveSettings(Component& c);
void CopySettings(Component& from, Component& to);  // same kind
std::vector<std::string> SettingNames(Component& c);

// ---- built-in traits -------------------------------------------------------

namespace detail {
std::string JsonTypeName(const nlohmann::json& j);
// The shortest decimal that reads back as the same float, as a double: 0.1f
// prints as 0.1 rather than 0.10000000149011612.
double ShortestDecimal(float v);
// Range checks of content numbers (see content_limits.h); each logs the file
// and the field when it refuses. `j` is a number.
bool RealInRange(const nlohmann::json& j, LoadContext& ctx, const std::string& f);
bool WholeNumberFits(const nlohmann::json& j, long long min, unsigned long long max, LoadContext& ctx,
                     const std::string& f);
}  // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool Load(const nlohmann::json& j, T& v, LoadContext& ctx, const std::string& f) {
    if (!j.is_number()) {
      ctx.Error(f, "expected a number, got " + detail::JsonTypeName(j));
      return false;
    }
    if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) {
        ctx.Error(f, "expected a whole number");
        return false;
      }
      if (!detail::WholeNumberFits(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), ctx, f))
        return false;
    } else if (!detail::RealInRange(j, ctx, f)) {
      return false;
    }
    v = j.get<T>();
    return true;
  }
  static nlohmann::json Save(const T& v) {
    if constexpr (std::is_same_v<T, float>)
      return detail::ShortestDecimal(v);
    else
      return v;
  }
};

template <>
struct FieldTraits<bool> {
  static bool Load(const nlohmann::json& j, bool& v, LoadContext& ctx, const std::string& f) {
    if (!j.is_boolean()) {
      ctx.Error(f, "expected true or false, got " + detail::JsonTypeName(j));
      return false;
    }
    v = j.get<bool>();
    return true;
  }
  static nlohmann::json Save(bool v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool Load(const nlohmann::json& j, T& v, LoadContext& ctx, const std::string& f) {
    if (!j.is_number_integer()) {
      ctx.Error(f, "expected an enumeration value (whole number)");
      return false;
    }
    if (!detail::WholeNumberFits(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ctx, f))
      return false;
    v = static_cast<T>(j.get<int>());
    return true;
  }
  static nlohmann::json Save(T v) { return static_cast<int>(v); }
};

template <>
struct FieldTraits<std::string> {
  static bool Load(const nlohmann::json& j, std::string& v, LoadContext& ctx, const std::string& f);
  static nlohmann::json Save(const std::string& v) { return v; }
};

namespace detail {
// A list of exactly n numbers, each within limits::kMaxMagnitude; on any
// fault `out` is left as it was.
bool LoadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const std::string& f);
// A scale: as LoadFloats, and every s 0 or |s| within [limits::kMinScale, limits::kMaxScale].
bool LoadScale(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const std::string& f);
// A rotation quaternion [x, y, z, w]: as LoadFloats, and not (near) zero.
bool LoadRotation(const nlohmann::json& j, Quat& out, LoadContext& ctx, const std::string& f);
}  // namespace detail

template <>
struct FieldTraits<Vec2> {
  static bool Load(const nlohmann::json& j, Vec2& v, LoadContext& c, const std::string& f) {
    return detail::LoadFloats(j, &v.x, 2, c, f);
  }
  static nlohmann::json Save(const Vec2& v) {
    return {detail::ShortestDecimal(v.x), detail::ShortestDecimal(v.y)};
  }
};
template <>
struct FieldTraits<Vec3> {
  static bool Load(const nlohmann::json& j, Vec3& v, LoadContext& c, const std::string& f) {
    return detail::LoadFloats(j, &v.x, 3, c, f);
  }
  static nlohmann::json Save(const Vec3& v) {
    return {detail::ShortestDecimal(v.x), detail::ShortestDecimal(v.y), detail::ShortestDecimal(v.z)};
  }
};
template <>
struct FieldTraits<Color> {
  static bool Load(const nlohmann::json& j, Color& v, LoadContext& c, const std::string& f) {
    return detail::LoadFloats(j, &v.r, 4, c, f);
  }
  static nlohmann::json Save(const Color& v) {
    return {detail::ShortestDecimal(v.r), detail::ShortestDecimal(v.g), detail::ShortestDecimal(v.b),
            detail::ShortestDecimal(v.a)};
  }
};

// An object or component reference, written as the path of an object in the same file.
namespace detail {
Component* FindComponentForHandle(GameObject* o, bool (*matches)(Component*));
std::string PathOf(const GameObject* o);
}  // namespace detail

template <class T>
struct FieldTraits<Handle<T>> {
  static bool Load(const nlohmann::json& j, Handle<T>& v, LoadContext& ctx, const std::string& f) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string()) {
      ctx.Error(f, "expected an object path, got " + detail::JsonTypeName(j));
      return false;
    }
    std::string path = j.get<std::string>();
    Handle<T>* target = &v;
    std::string where = ctx.where;
    ctx.Defer([target, path, where, &ctx, f](const LoadContext::Resolver& resolve) {
      GameObject* o = resolve(path);
      if (!o) {
        ctx.Error(f, "no object at '" + path + "' (" + where + ")");
        return;
      }
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = Handle<T>(o);
      } else {
        T* c = static_cast<T*>(
            detail::FindComponentForHandle(o, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
        if (!c) ctx.Error(f, "object '" + path + "' has no component of the referenced kind");
        *target = Handle<T>(c);
      }
    });
    return true;
  }
  static nlohmann::json Save(const Handle<T>& v);
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static bool Load(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, const std::string& f) {
    if (!j.is_array()) {
      ctx.Error(f, "expected a list, got " + detail::JsonTypeName(j));
      return false;
    }
    v.clear();
    v.resize(j.size());  // element addresses stay put for deferred references
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i)
      ok = FieldTraits<T>::Load(j[i], v[i], ctx, f + "[" + std::to_string(i) + "]") && ok;
    return ok;
  }
  static nlohmann::json Save(const std::vector<T>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const T& e : v) out.push_back(FieldTraits<T>::Save(e));
    return out;
  }
};

}  // namespace bloom

#include "engine/core/game_object.h"

namespace bloom {
template <class T>
nlohmann::json FieldTraits<Handle<T>>::Save(const Handle<T>& v) {
  if (!v) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>)
    return detail::PathOf(v.get());
  else
    return detail::PathOf(&v->gameObject());
}
}  // namespace bloom

#pragma once
// Reflected settings. A component lists each setting once in Reflect():
//   void Reflect(Reflector& r) override { r("leafWaterBound", leafWaterBound); }
// The same list loads settings from content, copies all settings onto another
// component of the same kind and prints them. A field type is supported
// through FieldTraits<T>; numbers, strings, bools, enums, vectors, colours,
// object and component handles and lists of them are built in; assets add
// their own traits next to their type. Only the JSON library's declarations
// are included here: the traits that read and write JSON values do it in
// reflect.cpp, so the many files that declare settings do not compile the
// whole library.

#include <functional>
#include <limits>
#include <nlohmann/json_fwd.hpp>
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

// Load(json, T&, ctx, field) -> bool; Save(const T&, json& out). Save writes
// into a value the caller owns, so that a trait can be declared and used
// where the JSON type is only declared.
template <class T, class Enable = void>
struct FieldTraits;

struct FieldOps {
  bool (*load)(const nlohmann::json&, void*, LoadContext&, const std::string& field);
  void (*save)(const void*, nlohmann::json& out);
  void (*copy)(void* dst, const void* src);
};

template <class T>
const FieldOps& FieldOpsFor() {
  static const FieldOps ops{
      [](const nlohmann::json& j, void* f, LoadContext& ctx, const std::string& name) {
        return FieldTraits<T>::Load(j, *static_cast<T*>(f), ctx, name);
      },
      [](const void* f, nlohmann::json& out) { FieldTraits<T>::Save(*static_cast<const T*>(f), out); },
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
// A list of exactly n numbers, each within limits::kMaxMagnitude; on any
// fault `out` is left as it was.
bool LoadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const std::string& f);
// A scale: as LoadFloats, and every s 0 or |s| within [limits::kMinScale, limits::kMaxScale].
bool LoadScale(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const std::string& f);
// A rotation quaternion [x, y, z, w]: as LoadFloats, and not (near) zero.
bool LoadRotation(const nlohmann::json& j, Quat& out, LoadContext& ctx, const std::string& f);

// An enumeration is stored as its integer value.
bool LoadEnumValue(const nlohmann::json& j, int& v, LoadContext& ctx, const std::string& f);

// A reference written as a path: null clears it, a string is the path, and
// anything else is reported as not being `what` ("an object path").
enum class PathField { kNull, kPath, kWrongType };
PathField ReadPathField(const nlohmann::json& j, const char* what, std::string& path, LoadContext& ctx,
                        const std::string& f);
void SaveNull(nlohmann::json& out);

// Lists, element by element through the element type's traits. `list` is
// the std::vector; `resize` and the element functions know its type.
bool LoadList(const nlohmann::json& j, void* list, void (*resize)(void* list, size_t n),
              bool (*loadAt)(const nlohmann::json& e, void* list, size_t i, LoadContext& ctx,
                             const std::string& f),
              LoadContext& ctx, const std::string& f);
void SaveList(const void* list, size_t n, void (*saveAt)(const void* list, size_t i, nlohmann::json& out),
              nlohmann::json& out);
}  // namespace detail

template <class T>
inline constexpr bool kIsNumberField = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// Numbers: defined in reflect.cpp for every arithmetic type but bool.
template <class T>
struct FieldTraits<T, std::enable_if_t<kIsNumberField<T>>> {
  static bool Load(const nlohmann::json& j, T& v, LoadContext& ctx, const std::string& f);
  static void Save(const T& v, nlohmann::json& out);
};

template <>
struct FieldTraits<bool> {
  static bool Load(const nlohmann::json& j, bool& v, LoadContext& ctx, const std::string& f);
  static void Save(bool v, nlohmann::json& out);
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static bool Load(const nlohmann::json& j, T& v, LoadContext& ctx, const std::string& f) {
    int value = 0;
    if (!detail::LoadEnumValue(j, value, ctx, f)) return false;
    v = static_cast<T>(value);
    return true;
  }
  static void Save(T v, nlohmann::json& out) { FieldTraits<int>::Save(static_cast<int>(v), out); }
};

template <>
struct FieldTraits<std::string> {
  static bool Load(const nlohmann::json& j, std::string& v, LoadContext& ctx, const std::string& f);
  static void Save(const std::string& v, nlohmann::json& out);
};

template <>
struct FieldTraits<Vec2> {
  static bool Load(const nlohmann::json& j, Vec2& v, LoadContext& c, const std::string& f);
  static void Save(const Vec2& v, nlohmann::json& out);
};
template <>
struct FieldTraits<Vec3> {
  static bool Load(const nlohmann::json& j, Vec3& v, LoadContext& c, const std::string& f);
  static void Save(const Vec3& v, nlohmann::json& out);
};
template <>
struct FieldTraits<Color> {
  static bool Load(const nlohmann::json& j, Color& v, LoadContext& c, const std::string& f);
  static void Save(const Color& v, nlohmann::json& out);
};

// An object or component reference, written as the path of an object in the same file.
namespace detail {
Component* FindComponentForHandle(GameObject* o, bool (*matches)(Component*));
std::string PathOf(const GameObject* o);
}  // namespace detail

template <class T>
struct FieldTraits<Handle<T>> {
  static bool Load(const nlohmann::json& j, Handle<T>& v, LoadContext& ctx, const std::string& f) {
    std::string path;
    switch (detail::ReadPathField(j, "an object path", path, ctx, f)) {
      case detail::PathField::kNull:
        v.reset();
        return true;
      case detail::PathField::kWrongType:
        return false;
      case detail::PathField::kPath:
        break;
    }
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
  static void Save(const Handle<T>& v, nlohmann::json& out);
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static bool Load(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, const std::string& f) {
    return detail::LoadList(
        j, &v,
        [](void* list, size_t n) {
          auto& elements = *static_cast<std::vector<T>*>(list);
          elements.clear();
          elements.resize(n);  // element addresses stay put for deferred references
        },
        [](const nlohmann::json& e, void* list, size_t i, LoadContext& c, const std::string& name) {
          return FieldTraits<T>::Load(e, (*static_cast<std::vector<T>*>(list))[i], c, name);
        },
        ctx, f);
  }
  static void Save(const std::vector<T>& v, nlohmann::json& out) {
    detail::SaveList(
        &v, v.size(),
        [](const void* list, size_t i, nlohmann::json& e) {
          FieldTraits<T>::Save((*static_cast<const std::vector<T>*>(list))[i], e);
        },
        out);
  }
};

}  // namespace bloom

#include "engine/core/game_object.h"

namespace bloom {
template <class T>
void FieldTraits<Handle<T>>::Save(const Handle<T>& v, nlohmann::json& out) {
  if (!v)
    detail::SaveNull(out);
  else if constexpr (std::is_same_v<T, GameObject>)
    FieldTraits<std::string>::Save(detail::PathOf(v.get()), out);
  else
    FieldTraits<std::string>::Save(detail::PathOf(&v->gameObject()), out);
}
}  // namespace bloom

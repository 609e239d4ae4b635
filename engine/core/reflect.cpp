/*
 * Moves component settings between C++ fields and JSON. A component's Reflect shows its fields to
 * a Collector, which records name, address and operations; loading, saving, copying and listing
 * all work from that record. The loaders check type and range before they write, so a refused
 * number, string or vector leaves its field as it was, and they report through LoadContext and
 * return false. Work that needs a resolver waits in the context until ResolveAll runs it.
 */
#include "engine/core/reflect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/content_limits.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bloom {

void LoadContext::ResolveAll(const Resolver& resolver) {
  // Fixups may not add fixups; take them out first so the list stays valid.
  auto fixups = std::move(fixups_);
  // A moved-from container is valid but not guaranteed empty; clearing it makes sure no fixup runs
  // twice.
  fixups_.clear();
  for (auto& f : fixups) f(resolver);
}

// Builds "FILE: where: setting 'speed': message", leaving out the place or the setting when it is
// empty.
void LoadContext::Error(const std::string& field, const std::string& message) const {
  std::string text = file_;
  if (!where.empty()) text += ": " + where;
  if (!field.empty()) text += ": setting '" + field + "'";
  log::Error(text + ": " + message);
}

namespace detail {

std::string JsonTypeName(const nlohmann::json& j) { return j.type_name(); }

// Widening 0.1f directly would save 0.10000000149011612. Going through the shortest text that
// still reads back as the same float gives the double 0.1 instead. Infinities and NaN pass through
// unchanged.
double ShortestDecimal(float v) {
  if (!std::isfinite(v)) return v;
  // The shortest text of a float is well under 32 characters, which leaves room for the terminator
  // strtod needs.
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  if (ec != std::errc()) return v;
  *end = '\0';
  return std::strtod(text, nullptr);
}

std::string NumberText(double v) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// Judges the value as a double, before any narrowing to float could turn a large number into
// infinity.
bool RealInRange(const nlohmann::json& j, LoadContext& ctx, const std::string& f) {
  const double v = j.get<double>();
  if (std::isfinite(v) && std::fabs(v) <= limits::kMaxMagnitude) return true;
  ctx.Error(f, NumberText(v) + " is out of range (at most " + NumberText(limits::kMaxMagnitude) +
                   " either way); the value is dropped");
  return false;
}

// The parser stores non-negative whole numbers as unsigned and negative ones as signed, and each
// kind is read in its own type so that large values do not wrap. For an unsigned char, 300 fails
// against max 255 and -1 fails against min 0. The unsigned branch ignores min, so min must be zero
// or less.
bool WholeNumberFits(const nlohmann::json& j, long long min, unsigned long long max, LoadContext& ctx,
                     const std::string& f) {
  bool fits;
  std::string text;
  if (j.is_number_unsigned()) {
    const auto v = j.get<unsigned long long>();
    fits = v <= max;
    text = std::to_string(v);
  } else {
    const auto v = j.get<long long>();
    // The cast happens only for v >= 0; a negative number would turn into a huge unsigned one.
    fits = v >= min && (v < 0 || static_cast<unsigned long long>(v) <= max);
    text = std::to_string(v);
  }
  if (!fits)
    ctx.Error(f, text + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) +
                     "); the value is dropped");
  return fits;
}

// Checks every type, then every range, and only then writes, so out is never left half filled: [1,
// "x"] changes nothing.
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
  for (int i = 0; i < n; ++i)
    if (!RealInRange(j[i], ctx, f + "[" + std::to_string(i) + "]")) return false;
  for (int i = 0; i < n; ++i) out[i] = j[i].get<float>();
  return true;
}

bool LoadScale(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const std::string& f) {
  float s[4];
  // The buffer holds four values, so a larger n is refused, without a message. Reading into s
  // first keeps out untouched if a scale fails below.
  if (n > 4 || !LoadFloats(j, s, n, ctx, f)) return false;
  for (int i = 0; i < n; ++i)
    if (s[i] != 0 && (std::fabs(s[i]) < limits::kMinScale || std::fabs(s[i]) > limits::kMaxScale)) {
      ctx.Error(f + "[" + std::to_string(i) + "]",
                NumberText(s[i]) + " is out of range (a scale is 0 or " + NumberText(limits::kMinScale) +
                    " to " + NumberText(limits::kMaxScale) + " either way); dropped");
      return false;
    }
  std::copy(s, s + n, out);
  return true;
}

bool LoadRotation(const nlohmann::json& j, Quat& out, LoadContext& ctx, const std::string& f) {
  float q[4];
  if (!LoadFloats(j, q, 4, ctx, f)) return false;
  // Compares the squared length, so anything shorter than 0.001 is refused: [0, 0, 0, 0.0005]
  // gives 2.5e-7. Other lengths are stored as given, in x, y, z, w order, without normalising.
  if (q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3] < 1e-6f) {
    ctx.Error(f, "a rotation quaternion cannot be (nearly) zero; dropped");
    return false;
  }
  out = {q[0], q[1], q[2], q[3]};
  return true;
}

// Returns the first match in the object's component order, or null if there is none.
Component* FindComponentForHandle(GameObject* o, bool (*matches)(Component*)) {
  for (Component* c : o->components())
    if (matches(c)) return c;
  return nullptr;
}

std::string PathOf(const GameObject* o) { return o ? o->path() : std::string(); }

bool LoadEnumValue(const nlohmann::json& j, int& v, LoadContext& ctx, const std::string& f) {
  if (!j.is_number_integer()) {
    ctx.Error(f, "expected an enumeration value (whole number)");
    return false;
  }
  // Tests against the range of int only; whether the number names an enumerator is not checked
  // here.
  if (!WholeNumberFits(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ctx, f))
    return false;
  v = j.get<int>();
  return true;
}

// Keeps a null, which is a legitimate empty reference, apart from a wrong type, which is logged.
// path is written only when kPath is returned.
PathField ReadPathField(const nlohmann::json& j, const char* what, std::string& path, LoadContext& ctx,
                        const std::string& f) {
  if (j.is_null()) return PathField::kNull;
  if (!j.is_string()) {
    ctx.Error(f, std::string("expected ") + what + ", got " + JsonTypeName(j));
    return PathField::kWrongType;
  }
  path = j.get<std::string>();
  return PathField::kPath;
}

void SaveNull(nlohmann::json& out) { out = nullptr; }

// Knows nothing of the element type: resize and loadAt are supplied by the caller, so one loop
// serves every kind of list.
bool LoadList(const nlohmann::json& j, void* list, void (*resize)(void* list, size_t n),
              bool (*loadAt)(const nlohmann::json& e, void* list, size_t i, LoadContext& ctx,
                             const std::string& f),
              LoadContext& ctx, const std::string& f) {
  if (!j.is_array()) {
    ctx.Error(f, "expected a list, got " + JsonTypeName(j));
    return false;
  }
  // The list takes the JSON length up front, so entries that fail to load still occupy their
  // place.
  resize(list, j.size());
  bool ok = true;
  // loadAt stands left of &&, so the remaining entries are loaded and reported even after one has
  // failed.
  for (size_t i = 0; i < j.size(); ++i)
    ok = loadAt(j[i], list, i, ctx, f + "[" + std::to_string(i) + "]") && ok;
  return ok;
}

void SaveList(const void* list, size_t n, void (*saveAt)(const void* list, size_t i, nlohmann::json& out),
              nlohmann::json& out) {
  // Assigning an array first makes an empty list save as [] and not as null.
  out = nlohmann::json::array();
  for (size_t i = 0; i < n; ++i) saveAt(list, i, out.emplace_back());
}

}  // namespace detail

template <class T>
bool FieldTraits<T, std::enable_if_t<kIsNumberField<T>>>::Load(const nlohmann::json& j, T& v,
                                                               LoadContext& ctx, const std::string& f) {
  if (!j.is_number()) {
    ctx.Error(f, "expected a number, got " + detail::JsonTypeName(j));
    return false;
  }
  if constexpr (std::is_integral_v<T>) {
    // 2.0 is refused for an integer field even though its value is whole, while 2 is accepted for
    // a float.
    if (!j.is_number_integer()) {
      ctx.Error(f, "expected a whole number");
      return false;
    }
    // Must come before get, which converts without any range check.
    if (!detail::WholeNumberFits(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), ctx, f))
      return false;
  } else if (!detail::RealInRange(j, ctx, f)) {
    return false;
  }
  v = j.get<T>();
  return true;
}

template <class T>
void FieldTraits<T, std::enable_if_t<kIsNumberField<T>>>::Save(const T& v, nlohmann::json& out) {
  // Only float needs the detour through text; the other types are stored as they are.
  if constexpr (std::is_same_v<T, float>)
    out = detail::ShortestDecimal(v);
  else
    out = v;
}

// Every arithmetic type a setting may have; the header only declares them.
template struct FieldTraits<char>;
// A type missing from this list would compile but fail to link. bool is absent because it has its
// own specialisation below.
template struct FieldTraits<signed char>;
template struct FieldTraits<unsigned char>;
template struct FieldTraits<short>;
template struct FieldTraits<unsigned short>;
template struct FieldTraits<int>;
template struct FieldTraits<unsigned>;
template struct FieldTraits<long>;
template struct FieldTraits<unsigned long>;
template struct FieldTraits<long long>;
template struct FieldTraits<unsigned long long>;
template struct FieldTraits<float>;
template struct FieldTraits<double>;

// Numbers are not taken for truth values: 0 and 1 are refused.
bool FieldTraits<bool>::Load(const nlohmann::json& j, bool& v, LoadContext& ctx, const std::string& f) {
  if (!j.is_boolean()) {
    ctx.Error(f, "expected true or false, got " + detail::JsonTypeName(j));
    return false;
  }
  v = j.get<bool>();
  return true;
}

void FieldTraits<bool>::Save(bool v, nlohmann::json& out) { out = v; }

bool FieldTraits<std::string>::Load(const nlohmann::json& j, std::string& v, LoadContext& ctx,
                                    const std::string& f) {
  if (!j.is_string()) {
    ctx.Error(f, "expected a string, got " + detail::JsonTypeName(j));
    return false;
  }
  v = j.get<std::string>();
  return true;
}

void FieldTraits<std::string>::Save(const std::string& v, nlohmann::json& out) { out = v; }

// Passes x as the start of a run of two floats, so the members must stay adjacent and in JSON
// order. Vec3 and Color rely on the same layout.
bool FieldTraits<Vec2>::Load(const nlohmann::json& j, Vec2& v, LoadContext& c, const std::string& f) {
  return detail::LoadFloats(j, &v.x, 2, c, f);
}

void FieldTraits<Vec2>::Save(const Vec2& v, nlohmann::json& out) {
  out = {detail::ShortestDecimal(v.x), detail::ShortestDecimal(v.y)};
}

bool FieldTraits<Vec3>::Load(const nlohmann::json& j, Vec3& v, LoadContext& c, const std::string& f) {
  return detail::LoadFloats(j, &v.x, 3, c, f);
}

void FieldTraits<Vec3>::Save(const Vec3& v, nlohmann::json& out) {
  out = {detail::ShortestDecimal(v.x), detail::ShortestDecimal(v.y), detail::ShortestDecimal(v.z)};
}

// All four numbers are required; a list of three is refused and alpha is not filled in.
bool FieldTraits<Color>::Load(const nlohmann::json& j, Color& v, LoadContext& c, const std::string& f) {
  return detail::LoadFloats(j, &v.r, 4, c, f);
}

void FieldTraits<Color>::Save(const Color& v, nlohmann::json& out) {
  out = {detail::ShortestDecimal(v.r), detail::ShortestDecimal(v.g), detail::ShortestDecimal(v.b),
         detail::ShortestDecimal(v.a)};
}

namespace {

// Points into the live component, so it must not outlast that component.
struct FieldRef {
  const char* name;
  void* field;
  const FieldOps* ops;
};

// The settings of one component in declaration order. Components list a
// handful, so a linear search by name beats building an index.
class Collector : public Reflector {
 public:
  std::vector<FieldRef> fields;
  // The returned pointer leads into fields and is valid only until another field is visited.
  const FieldRef* Find(std::string_view name) const {
    for (const FieldRef& f : fields)
      if (name == f.name) return &f;
    return nullptr;
  }

 protected:
  void Visit(const char* name, void* field, const FieldOps& ops) override {
    fields.push_back({name, field, &ops});
  }
};

// Without a kind name, falls back to the type name of the C++ runtime, whose form depends on the
// compiler.
std::string DisplayKind(const Component& c) {
  const std::string& name = c.kindName();
  return name.empty() ? typeid(c).name() : name;
}

}  // namespace

bool LoadSettings(Component& c, const nlohmann::json& settings, LoadContext& ctx) {
  if (!settings.is_object()) {
    ctx.Error("", "settings must be a JSON object");
    return false;
  }
  Collector col;
  c.Reflect(col);
  bool ok = true;
  // Walks the JSON, not the fields, so a setting that is not mentioned keeps its current value. An
  // unknown or refused entry makes the result false, but the others are still applied and nothing
  // is rolled back.
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    const FieldRef* f = col.Find(it.key());
    if (!f) {
      ctx.Error(it.key(), "unknown setting");
      ok = false;
      continue;
    }
    ok = f->ops->load(it.value(), f->field, ctx, it.key()) && ok;
  }
  return ok;
}

nlohmann::json SaveSettings(Component& c) {
  Collector col;
  c.Reflect(col);
  // Starting from an object lets a component without settings save as {} and not as null.
  nlohmann::json out = nlohmann::json::object();
  for (const FieldRef& f : col.fields) f.ops->save(f.field, out[f.name]);
  return out;
}

void CopySettings(Component& from, Component& to) {
  // Requires exactly the same dynamic type, because fields are paired by position below and each
  // is copied with the source's operations.
  if (typeid(from) != typeid(to)) {
    log::Error("settings of '" + DisplayKind(from) + "' cannot be copied onto a '" + DisplayKind(to) + "'");
    return;
  }
  Collector a, b;
  from.Reflect(a);
  to.Reflect(b);
  // Stops at the shorter list, in case Reflect visits different fields on the two instances.
  for (size_t i = 0; i < a.fields.size() && i < b.fields.size(); ++i)
    a.fields[i].ops->copy(b.fields[i].field, a.fields[i].field);
}

// Names come in the order in which Reflect visits the fields.
std::vector<std::string> SettingNames(Component& c) {
  Collector col;
  c.Reflect(col);
  std::vector<std::string> names;
  for (const FieldRef& f : col.fields) names.push_back(f.name);
  return names;
}

}  // namespace bloom

/*
 * Maps component names to factories and exact C++ types back to names, in one registry that is
 * kept across a reset. A name leads through byName_ to a new component; an existing component
 * leads through its dynamic type to a name, and from there to a factory. Unknown names and types
 * give nullptr, false or an empty string, with no log.
 */
#include "engine/core/registry.h"

#include <algorithm>

#include "engine/core/services.h"

namespace bloom {

namespace {

// Kinds are registered once at start, so they outlive Services::Reset.
struct Kinds {
  static constexpr bool kKeptOnReset = true;
  ComponentRegistry registry;
};

}  // namespace

ComponentRegistry& ComponentRegistry::Get() { return Services::Current().Get<Kinds>().registry; }

void ComponentRegistry::Add(std::type_index type, std::string name, Factory factory) {
  // Copied, since the next line moves the name away.
  names_[type] = name;
  byName_[std::move(name)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view name) const { return byName_.count(std::string(name)) > 0; }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second();
}

std::unique_ptr<Component> ComponentRegistry::CreateSameKind(const Component& c) const {
  auto it = names_.find(std::type_index(typeid(c)));
  return it == names_.end() ? nullptr : Create(it->second);
}

const std::string& ComponentRegistry::NameOf(const Component& c) const {
  // Static, so that the returned reference stays valid.
  static const std::string none;
  auto it = names_.find(std::type_index(typeid(c)));
  return it == names_.end() ? none : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, f] : byName_) out.push_back(name);
  // byName_ is unordered; sorting gives a stable order.
  std::sort(out.begin(), out.end());
  return out;
}

bool ComponentRegistry::InvokeMethod(Component& c, std::string_view name) const {
  auto it = methods_.find({std::type_index(typeid(c)), std::string(name)});
  if (it == methods_.end()) return false;
  it->second(c);
  return true;
}

}  // namespace bloom

#pragma once
// Component kinds by name (content names them so) and methods callable by
// name (delayed calls). The app registers every kind at start-up.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

namespace bloom {

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();

  template <class T>
  void Register(std::string name) {
    Add(std::type_index(typeid(T)), std::move(name), [] { return std::make_unique<T>(); });
  }
  template <class T>
  void RegisterMethod(std::string name, void (T::*method)()) {
    methods_[{std::type_index(typeid(T)), std::move(name)}] = [method](Component& c) {
      (static_cast<T&>(c).*method)();
    };
  }

  bool Has(std::string_view name) const;
  std::unique_ptr<Component> Create(std::string_view name) const;
  // A new component of exactly the kind of `c`, or nullptr if unregistered.
  std::unique_ptr<Component> CreateSameKind(const Component& c) const;
  const std::string& NameOf(const Component& c) const;
  std::vector<std::string> Names() const;
  // Calls the named method of c's exact kind; false when there is none.
  bool InvokeMethod(Component& c, std::string_view name) const;

 private:
  struct MethodKey {
    std::type_index type;
    std::string name;
    bool operator==(const MethodKey&) const = default;
  };
  struct MethodKeyHash {
    size_t operator()(const MethodKey& k) const {
      return k.type.hash_code() ^ std::hash<std::string>()(k.name);
    }
  };
  using Factory = std::function<std::unique_ptr<Component>()>;
  void Add(std::type_index type, std::string name, Factory factory);

  std::unordered_map<std::string, Factory> byName_;
  std::unordered_map<std::type_index, std::string> names_;
  std::unordered_map<MethodKey, std::function<void(Component&)>, MethodKeyHash> methods_;
};

}  // namespace bloom

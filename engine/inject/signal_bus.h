#pragma once
// A synchronous, type-keyed signal bus. Signals are plain records. Delivery
// runs every subscriber of the type in subscription order before Fire
// returns; a handler may fire further signals, which are delivered in full
// first. Using an undeclared type logs an error and does nothing else.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace bloom {

class SignalBus {
 public:
  template <class S>
  void DeclareSignal() {
    declared_.try_emplace(std::type_index(typeid(S)));
  }
  template <class S>
  bool IsDeclared() const {
    return declared_.count(std::type_index(typeid(S))) > 0;
  }

  template <class S>
  void Subscribe(std::function<void(const S&)> handler) {
    if (auto* list = Subscribers(typeid(S), "subscribe to"))
      list->push_back([h = std::move(handler)](const void* record) { h(*static_cast<const S*>(record)); });
  }
  template <class S>
  void Subscribe(std::function<void()> handler) {
    if (auto* list = Subscribers(typeid(S), "subscribe to"))
      list->push_back([h = std::move(handler)](const void*) { h(); });
  }

  // Fires a record; every subscriber gets this same record.
  template <class S>
  void Fire(const S& record) {
    Deliver(typeid(S), &record);
  }
  // Fires by type: a default record.
  template <class S>
  void Fire() {
    S record{};
    Deliver(typeid(S), &record);
  }

 private:
  using Handler = std::function<void(const void*)>;
  std::vector<Handler>* Subscribers(const std::type_info& type, const char* action);
  void Deliver(const std::type_info& type, const void* record);

  std::unordered_map<std::type_index, std::vector<Handler>> declared_;
};

// Readable name of a C++ type, for messages.
std::string DemangledTypeName(const std::type_info& type);

}  // namespace bloom

#pragma once
// A synchronous, type-keyed signal bus. Signals are plain records. Delivery
// runs every subscriber of the type in subscription order before Fire
// returns; a handler may fire further signals, which are delivered in full
// first. Using an undeclared type logs an error and does nothing else.
//
// Every subscription has an owner (the subscribing component, or any other
// engine object): once the owner is destroyed its handlers are skipped and
// then dropped, so no signal ever reaches a dead subscriber.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"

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
  void Subscribe(const Object& owner, std::function<void(const S&)> handler) {
    Add(typeid(S), owner,
        [h = std::move(handler)](const void* record) { h(*static_cast<const S*>(record)); });
  }
  template <class S>
  void Subscribe(const Object& owner, std::function<void()> handler) {
    Add(typeid(S), owner, [h = std::move(handler)](const void*) { h(); });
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

  // Live subscriptions of a type (0 for an undeclared one).
  template <class S>
  size_t SubscriberCount() const {
    return LiveCount(typeid(S));
  }

 private:
  struct Subscription {
    std::shared_ptr<LifeToken> owner;
    std::function<void(const void*)> handler;
  };
  std::vector<Subscription>* Subscribers(const std::type_info& type, const char* action);
  void Add(const std::type_info& type, const Object& owner, std::function<void(const void*)> handler);
  void Deliver(const std::type_info& type, const void* record);
  void DropDeadSubscriptions(std::vector<Subscription>& list);
  size_t LiveCount(const std::type_info& type) const;

  std::unordered_map<std::type_index, std::vector<Subscription>> declared_;
  int deliveryDepth_ = 0;  // dead entries are dropped only when no delivery is iterating
};

// Readable name of a C++ type, for messages.
std::string DemangledTypeName(const std::type_info& type);

}  // namespace bloom

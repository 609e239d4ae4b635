#include "engine/inject/signal_bus.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"

namespace bloom {

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

std::vector<SignalBus::Subscription>* SignalBus::Subscribers(const std::type_info& type, const char* action) {
  auto it = declared_.find(std::type_index(type));
  if (it == declared_.end()) {
    log::Error(std::string("signal bus: cannot ") + action + " undeclared signal " + DemangledTypeName(type));
    return nullptr;
  }
  return &it->second;
}

void SignalBus::Add(const std::type_info& type, const Object& owner,
                    std::function<void(const void*)> handler) {
  if (auto* list = Subscribers(type, "subscribe to"))
    list->push_back({owner.lifeToken(), std::move(handler)});
}

void SignalBus::Deliver(const std::type_info& type, const void* record) {
  auto* list = Subscribers(type, "fire");
  if (!list) return;
  ++deliveryDepth_;
  // Index loop: a handler may subscribe (growing the list) while we deliver;
  // only those subscribed before this publication are called. The owner is
  // checked right before each call, since an earlier handler may destroy it.
  const size_t count = list->size();
  for (size_t i = 0; i < count; ++i) {
    const Subscription& entry = (*list)[i];
    if (!entry.owner->alive) continue;
    auto handler = entry.handler;  // the list may grow (and move) while it runs
    handler(record);
    list = &declared_.find(std::type_index(type))->second;
  }
  if (--deliveryDepth_ == 0) DropDeadSubscriptions(*list);
}

void SignalBus::DropDeadSubscriptions(std::vector<Subscription>& list) {
  std::erase_if(list, [](const Subscription& s) { return !s.owner->alive; });
}

size_t SignalBus::LiveCount(const std::type_info& type) const {
  auto it = declared_.find(std::type_index(type));
  if (it == declared_.end()) return 0;
  return std::count_if(it->second.begin(), it->second.end(),
                       [](const Subscription& s) { return s.owner->alive; });
}

}  // namespace bloom

#include "engine/inject/signal_bus.h"

#include <cxxabi.h>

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

std::vector<SignalBus::Handler>* SignalBus::Subscribers(const std::type_info& type, const char* action) {
  auto it = declared_.find(std::type_index(type));
  if (it == declared_.end()) {
    log::Error(std::string("signal bus: cannot ") + action + " undeclared signal " + DemangledTypeName(type));
    return nullptr;
  }
  return &it->second;
}

void SignalBus::Deliver(const std::type_info& type, const void* record) {
  auto* list = Subscribers(type, "fire");
  if (!list) return;
  // Index loop: a handler may subscribe (growing the list) while we deliver;
  // only those subscribed before this publication are called.
  const size_t count = list->size();
  for (size_t i = 0; i < count; ++i) {
    Handler h = (*list)[i];
    h(record);
    list = &declared_.find(std::type_index(type))->second;
  }
}

}  // namespace bloom

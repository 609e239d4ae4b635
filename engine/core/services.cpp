#include "engine/core/services.h"

#include <atomic>

namespace bloom {
namespace {

Services*& Installed() {
  static Services* installed = nullptr;
  return installed;
}

}  // namespace

Services::~Services() { Destroy(/*keptToo=*/true); }

void Services::Reset() { Destroy(/*keptToo=*/false); }

Services& Services::Current() {
  if (Services* installed = Installed()) return *installed;
  static Services fallback;
  return fallback;
}

Services::Scope::Scope(Services& services) : previous_(Installed()) { Installed() = &services; }

Services::Scope::~Scope() { Installed() = previous_; }

std::size_t Services::NextId() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void* Services::Make(std::size_t id, Kind kind) {
  // Made before it is listed: entries its constructor asks for are listed
  // first, so they outlive it.
  void* object = kind.make();
  if (slots_.size() <= id) slots_.resize(id + 1, nullptr);
  slots_[id] = object;
  entries_.push_back({id, object, kind});
  return object;
}

void Services::Destroy(bool keptToo) {
  // Newest first, one at a time: a destructor may still ask for an entry
  // (even make one again), and that one is dropped in turn. These services
  // stay current meanwhile, even when their Scope has already ended.
  Services* const installed = Installed();
  Installed() = this;
  std::vector<Entry> kept;
  while (!entries_.empty()) {
    Entry entry = entries_.back();
    entries_.pop_back();
    if (entry.kind.keptOnReset && !keptToo) {
      kept.push_back(entry);
      continue;
    }
    slots_[entry.id] = nullptr;
    entry.kind.destroy(entry.object);
  }
  entries_.assign(kept.rbegin(), kept.rend());
  Installed() = installed;
}

}  // namespace bloom

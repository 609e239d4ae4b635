#pragma once
// The process-wide state behind the static front-ends (Store::Current,
// Resources, Time, ComponentRegistry, Engine::Current, and the game's
// progress, current pack, event sink, level session and attribution
// credentials). Each front-end keeps its state as one entry here, made on
// first use. The app owns the Services of a run and installs it with a
// Scope; code running outside one (tests, benchmarks) uses a process-wide
// default.
//
//   struct Clock { double now = 0; };
//   double Now() { return bloom::Services::Current().Get<Clock>().now; }
//
// An entry that declares `static constexpr bool kKeptOnReset = true` is set
// up once rather than run state (component kinds, resource loaders and the
// content folder, game time and the current engine) and survives Reset.

#include <cstddef>
#include <vector>

namespace bloom {

class Services {
 public:
  Services() = default;
  ~Services();  // destroys the entries, newest first
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The entry of kind T, default-constructed on first use.
  template <class T>
  T& Get() {
    const std::size_t id = IdOf<T>();
    if (id < slots_.size() && slots_[id]) return *static_cast<T*>(slots_[id]);
    return *static_cast<T*>(Make(id, {[]() -> void* { return new T(); },
                                      [](void* entry) { delete static_cast<T*>(entry); }, KeptOnReset<T>()}));
  }

  // Drops the run state, newest first, so that the next use starts as a new
  // process would: saved data, progress, events, the level session,
  // credentials. Entries kept on reset stay.
  void Reset();

  // The installed Services, else the process-wide default.
  static Services& Current();

  // Installs a Services as current while alive; the one before comes back after.
  class Scope {
   public:
    explicit Scope(Services& services);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Services* previous_;
  };

 private:
  struct Kind {
    void* (*make)();
    void (*destroy)(void*);
    bool keptOnReset;
  };
  struct Entry {
    std::size_t id;
    void* object;
    Kind kind;
  };

  template <class T>
  static constexpr bool KeptOnReset() {
    if constexpr (requires { T::kKeptOnReset; })
      return T::kKeptOnReset;
    else
      return false;
  }
  static std::size_t NextId();
  template <class T>
  static std::size_t IdOf() {
    static const std::size_t id = NextId();
    return id;
  }
  void* Make(std::size_t id, Kind kind);
  void Destroy(bool keptToo);

  std::vector<void*> slots_;    // by kind id, for a quick look-up
  std::vector<Entry> entries_;  // in order of creation
};

}  // namespace bloom

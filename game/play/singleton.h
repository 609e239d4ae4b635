#pragma once
// Base of scene components that are reached from anywhere: T::instance()
// returns the live component of kind T, finding it again after the scene that
// held the previous one was reloaded. It never creates one.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/handle.h"

namespace game {

template <class T>
class Singleton : public bloom::Component {
 public:
  // The cached component while it lives, else the first active one the scene
  // search finds (cached from then on), else nullptr.
  static T* instance() {
    if (T* live = _instance.get()) return live;
    bloom::Engine* engine = bloom::Engine::TryCurrent();
    _instance = engine ? engine->FindObjectOfType<T>() : nullptr;
    return _instance.get();
  }

 private:
  static inline bloom::Handle<T> _instance;
};

}  // namespace game

/*
 * Runs a click in a fixed order: the method bound in the scene first, then the listeners added in
 * code, which are called whether or not the bound method was found.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"

namespace bloom {

void Button::Click() {
  if (!onClickMethod.empty()) {
    bool called = false;
    if (GameObject* target = onClickObject.get()) {
      for (Component* c : target->components())
        if (ComponentRegistry::Get().InvokeMethod(*c, onClickMethod)) {
          called = true;
          break;
        }
    }
    // An empty target and a target without the method end in this one warning.
    if (!called)
      log::Warning("Button '" + gameObject().path() + "': no method '" + onClickMethod +
                   "' on its click object");
  }
  onClick.Invoke();
}

void Button::Reflect(Reflector& r) {
  Selectable::Reflect(r);
  r("onClickObject", onClickObject);
  r("onClickMethod", onClickMethod);
}

}  // namespace bloom

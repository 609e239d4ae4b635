#pragma once
// A push button: a press released over it clicks it. Code adds click
// listeners; a scene binds one method registered by name on an object of the
// same file (onClickObject, onClickMethod), called on the first component
// there that has it.

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace bloom {

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  Handle<GameObject> onClickObject;
  std::string onClickMethod;

  // As a click does (interactable or not): the scene binding, then the listeners.
  void Click();
  void Reflect(Reflector& r) override;

 protected:
  void OnActivated() override { Click(); }
};

}  // namespace bloom

#pragma once
// Base of the pressable controls: interactable or not, a graphic whose look
// follows the state (normal, pressed while the pointer holds it and is over
// it, disabled), and the hit test against the layout rectangle.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"

namespace bloom {

class Image;

// Listeners of a control's event: each may name an owner, whose removal ends
// the subscription (no call ever reaches a removed component).
template <class... Args>
class UiEvent {
 public:
  void AddListener(std::function<void(Args...)> call, const Object* owner = nullptr) {
    listeners_.push_back({std::move(call), owner ? owner->lifeToken() : nullptr, owner != nullptr});
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(Args... args);
  size_t size() const { return listeners_.size(); }

 private:
  struct Listener {
    std::function<void(Args...)> call;
    std::shared_ptr<LifeToken> owner;
    bool owned = false;
  };
  std::vector<Listener> listeners_;
};

class Selectable : public Component, public PointerTarget {
 public:
  bool interactable = true;
  // The look: tints of the target graphic, and optional pictures for an image.
  Color normalColor = Color::White();
  Color pressedColor{0.82f, 0.82f, 0.82f, 1};
  Color disabledColor{0.7f, 0.7f, 0.7f, 0.6f};
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> disabledSprite;

  // The graphic on the same object.
  Graphic* targetGraphic() const;
  bool pressed() const { return held_ && over_; }

  bool AcceptsPress(Vec2 screen) const override;
  void OnPointerDown(Vec2 screen) override;
  void OnPointerMove(Vec2 screen) override;
  void OnPointerUp(Vec2 screen, bool over) override;
  // Whether the screen point lies in the layout rectangle.
  bool Contains(Vec2 screen) const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void Reflect(Reflector& r) override;

 protected:
  // A press released over the control.
  virtual void OnActivated() {}
  void ApplyLook();
  // The picture of the normal look (a toggle changes it with its state).
  void SetNormalSprite(std::shared_ptr<Sprite> sprite);

 private:
  bool held_ = false;
  bool over_ = false;
  std::shared_ptr<Sprite> normalSprite_;
  mutable Handle<Graphic> graphic_;
};

template <class... Args>
void UiEvent<Args...>::Invoke(Args... args) {
  std::erase_if(listeners_, [](const Listener& l) { return l.owned && !(l.owner && l.owner->alive); });
  // A listener may add listeners or remove the control: call a copy.
  const std::vector<Listener> now = listeners_;
  for (const Listener& l : now)
    if (!l.owned || l.owner->alive) l.call(args...);
}

}  // namespace bloom

#pragma once
// Handles: references to engine objects that read as empty once the target is
// destroyed. Every object owns a life token; a handle keeps the token alive,
// never the object, so testing a handle is one load and a compare.

#include <memory>

namespace bloom {

struct LifeToken {
  bool alive = true;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target);  // defined below Object, whose life token it reads
  template <class U>
  Handle(const Handle<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return get() == o.get();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

 private:
  template <class U>
  friend class Handle;
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

// Base of everything a handle can point at.
class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool alive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  friend class Lifecycle;
  void MarkDead() { token_->alive = false; }

  std::shared_ptr<LifeToken> token_;
};

template <class T>
Handle<T>::Handle(T* target) : ptr_(target) {
  if (target) token_ = static_cast<const Object*>(target)->lifeToken();
}

}  // namespace bloom

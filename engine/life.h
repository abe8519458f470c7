#pragma once
// Liveness shared by an engine object and every reference to it, so that a reference to a destroyed
// object reads as empty instead of dangling (the phone engine's "destroyed objects compare equal to
// null").
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

struct Life {
  bool alive = true;
};

// Thrown when game code dereferences a reference whose object is gone. The world catches it around
// every callback, logs it and goes on with the next one, as the phone engine does.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  Object() : life_(std::make_shared<Life>()) {}
  Object(const Object&) : life_(std::make_shared<Life>()) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }
  bool alive() const { return life_->alive; }
  const std::shared_ptr<Life>& life() const { return life_; }
  void markDead() { life_->alive = false; }

 private:
  std::shared_ptr<Life> life_;
};

// A checked reference to an engine object (scene object or component).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p), life_(p ? p->life() : nullptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (life_ && life_->alive) ? p_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw MissingReference("reference to a missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  // The raw pointer even when dead; only for identity (remapping copies).
  T* raw() const { return p_; }

 private:
  T* p_ = nullptr;
  std::shared_ptr<Life> life_;
};

}  // namespace eng

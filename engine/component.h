#pragma once
// The base of every controller and widget. Each concrete type derives from ComponentT<Self> and
// defines `static const TypeInfo& Type()`, its one table of fields and messages.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/game_object.h"
#include "engine/life.h"
#include "engine/routine.h"
#include "engine/type_info.h"

namespace eng {

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), enabled(o.enabled) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject* gameObject = nullptr;
  bool enabled = true;

  virtual const TypeInfo& typeInfo() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}
  // The widget toolkit's press state of a touch area on this object.
  virtual void OnPress(bool pressed) {}
  // Whether Update does anything; the world skips the call otherwise.
  virtual bool wantsUpdate() const { return true; }
  // The type has no Update of its own: the world never looks at it in its frames.
  virtual bool updatesNever() const { return false; }

  bool isActiveAndEnabled() const { return enabled && gameObject && gameObject->activeInHierarchy(); }

  // Delayed calls by method name (a message of this type without argument).
  void Invoke(const std::string& method, double delaySeconds);
  void CancelInvoke(const std::string& method);
  void CancelInvoke();
  bool IsInvoking(const std::string& method) const;

  // Runs the routine now up to its first wait; it then goes on from the engine's frame loop.
  RoutineId StartCoroutine(Routine r);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // The same object's other components, and messages by name.
  template <class T>
  T* GetComponent() const {
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
  }
  bool SendMessage(std::string_view m, const MsgArg& arg = {}, SendOptions o = SendOptions::RequireReceiver) {
    return gameObject && gameObject->SendMessage(m, arg, o);
  }

 private:
  friend class World;
  friend class GameObject;
  bool awoken_ = false;
  bool started_ = false;
};

template <class Self, class Base = Component>
class ComponentT : public Base {
 public:
  const TypeInfo& typeInfo() const override { return Self::Type(); }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  // Update named through Self is Component's own unless Self or a base below it declares one.
  bool updatesNever() const override {
    return std::is_same_v<decltype(&Self::Update), void (Component::*)()>;
  }
};

}  // namespace eng

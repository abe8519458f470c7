#pragma once
// The base of the components that exist once for the whole run and survive scene changes.
#include <mutex>

#include "engine/component.h"
#include "engine/world.h"

template <class T>
class Singleton : public eng::ComponentT<T> {
 public:
  static inline eng::Ref<T> _instance;
  static inline std::recursive_mutex _lock;
  static inline bool applicationIsQuitting = false;

  static T* Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
      std::vector<T*> found = eng::world().template FindObjectsOfType<T>();
      _instance = found.empty() ? nullptr : found.front();
      if (found.size() > 1) return _instance.get();
      if (!_instance) {
        eng::GameObject* o = eng::world().CreateObject(T::Type().name);
        eng::world().DontDestroyOnLoad(o);
        _instance = o->AddComponent<T>();
      }
    }
    return _instance.get();
  }

  void OnDestroy() override {
    applicationIsQuitting = true;
    onDestroyed();
  }

  // A new world (tests): the old instance is gone with it and may be made again.
  static void resetForNewWorld() {
    _instance = nullptr;
    applicationIsQuitting = false;
  }

 protected:
  virtual void onDestroyed() {}
};

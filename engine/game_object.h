#pragma once
// A scene object: a named node of the scene tree with a local position, scale and rotation, an
// active flag and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/life.h"
#include "engine/math.h"
#include "engine/message_arg.h"

namespace eng {

class Component;
class World;
struct TypeInfo;

enum class SendOptions { RequireReceiver, DontRequireReceiver };

class GameObject : public Object {
 public:
  explicit GameObject(std::string n = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};
  float localRotation = 0;  // degrees about the z axis

  uint64_t id() const { return id_; }
  World* world() const { return world_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* root();
  bool isTemplate() const { return isTemplate_; }
  bool destroyPending() const { return destroyPending_; }
  bool survivesSceneChange() const { return dontDestroy_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInTree_; }
  void SetActive(bool on);

  // Moves this object under another parent (null: a root of the scene it is in).
  void SetParent(GameObject* newParent, bool worldPositionStays = false);
  // Moves this object after its siblings (or after the other roots), so it is drawn above them.
  void SetAsLastSibling();
  // Moves this object to place `index` among its parent's children (the last place if beyond).
  void SetSiblingIndex(size_t index);
  size_t GetSiblingIndex() const;

  // Position and scale in the space of the scene roots.
  Vec3 worldPosition() const;
  Vec3 worldScale() const;
  void setWorldPosition(const Vec3& p);
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformPoint(const Vec3& local) const;

  // Child by name, or a path of names joined by "/" (inactive children included).
  GameObject* FindChild(std::string_view path) const;
  GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  size_t childCount() const { return children_.size(); }
  std::string path() const;

  Component* AddComponent(const TypeInfo& t);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::Type()));
  }
  Component* GetComponent(std::string_view typeName) const;
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (auto& ch : children_)
      if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the message on every component of this object that has it. Returns whether one did.
  bool SendMessage(std::string_view message, const MsgArg& arg = {},
                   SendOptions opt = SendOptions::RequireReceiver);

 private:
  friend class World;
  uint64_t id_ = 0;
  World* world_ = nullptr;
  GameObject* parent_ = nullptr;
  bool active_ = true;
  bool activeInTree_ = true;  // active itself and every parent; kept up to date on change
  void refreshActive();
  // Takes this object out of its place and puts it after the children of newParent (null: the roots).
  bool moveToEndOf(GameObject* newParent);
  bool isTemplate_ = false;
  bool destroyPending_ = false;
  bool dontDestroy_ = false;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng

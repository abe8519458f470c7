/*
 * Keeps the scene tree: a parent owns its children, the world owns the roots, and a move to
 * another parent takes the object out of one list and hands it to the other. Whether an object is
 * active counting its parents is cached and recomputed down the branch on each change; the world
 * hears of it only when that result flips. World positions and scales are not stored but worked
 * out by walking the parent links. Awake and message handlers run through the world's guarded().
 */
#include "engine/game_object.h"

#include <algorithm>
#include <cmath>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/world.h"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  // Marks all the components dead before the first of them is freed.
  for (auto& c : components_) c->markDead();
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Goes from parent to child, since each child reads its parent's cached flag, which must be up to
// date by then.
void GameObject::refreshActive() {
  activeInTree_ = active_ && (!parent_ || parent_->activeInTree_);
  for (auto& c : children_) c->refreshActive();
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  bool before = activeInHierarchy();
  active_ = on;
  refreshActive();
  bool after = activeInHierarchy();
  // Under an inactive parent the object's own flag changes but the result stays false, so the
  // world is told nothing.
  if (!world_ || isTemplate_ || before == after) return;
  if (after)
    world_->onActivated(this);
  else
    world_->onDeactivated(this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this || !world_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a loop
  // Read before the move, because both values depend on the old parents.
  Vec3 wp = worldPosition();
  Vec3 ws = worldScale();
  bool before = activeInHierarchy();
  if (!moveToEndOf(newParent)) return;
  refreshActive();
  if (!isTemplate_ && before != activeInHierarchy()) {
    if (activeInHierarchy())
      world_->onActivated(this);
    else
      world_->onDeactivated(this);
  }
  if (worldPositionStays) {
    setWorldPosition(wp);
    // A world scale of 6 under a parent of scale 2 becomes a local 3. Where the parent's scale is
    // 0 on an axis, the world value is kept instead of dividing by zero.
    Vec3 ps = parent_ ? parent_->worldScale() : Vec3{1, 1, 1};
    localScale = {ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z};
  }
}

void GameObject::SetAsLastSibling() {
  if (!world_) return;
  const auto& siblings = parent_ ? parent_->children_ : world_->roots();
  if (isTemplate_ || siblings.empty() || siblings.back().get() == this) return;
  moveToEndOf(parent_);
}

size_t GameObject::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return i;
  return 0;
}

// The siblings in between shift by one and keep their order: in A B C D, moving B to 3 gives A C D
// B, and moving D to 1 gives A D B C. A root has no parent list here and is left alone.
void GameObject::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  auto from = s.begin() + static_cast<std::ptrdiff_t>(GetSiblingIndex());
  auto to = s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size() - 1));
  if (from < to)
    std::rotate(from, from + 1, to + 1);
  else if (to < from)
    std::rotate(to, from, from + 1);
}

bool GameObject::moveToEndOf(GameObject* newParent) {
  // From here until it is put in a new list, `self` is the object's only owner. Null means that
  // nothing was moved.
  std::unique_ptr<GameObject> self = world_->detach(this);
  if (!self) return false;
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    world_->attachRoot(std::move(self));
  }
  return true;
}

// Scales, then turns, then shifts. With scale 2, a rotation of 90 and position (5, 0), the point
// (1, 0) goes to (2, 0), (0, 2) and finally (5, 2).
static Vec3 applyLocal(const GameObject* o, const Vec3& p) {
  Vec3 s{p.x * o->localScale.x, p.y * o->localScale.y, p.z * o->localScale.z};
  if (o->localRotation != 0) {
    float r = o->localRotation * static_cast<float>(M_PI / 180.0);
    float c = std::cos(r), sn = std::sin(r);
    s = {s.x * c - s.y * sn, s.x * sn + s.y * c, s.z};
  }
  return s + o->localPosition;
}

Vec3 GameObject::TransformPoint(const Vec3& local) const {
  Vec3 p = local;
  for (const GameObject* o = this; o; o = o->parent_) p = applyLocal(o, p);
  return p;
}

Vec3 GameObject::worldPosition() const {
  // localPosition is already in the parent's space, so this object's own scale and rotation must
  // not be applied to it.
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

Vec3 GameObject::worldScale() const {
  Vec3 s = localScale;
  for (const GameObject* o = parent_; o; o = o->parent_)
    s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
  return s;
}

Vec3 GameObject::InverseTransformPoint(const Vec3& w) const {
  // Undo each level from the root down to this object.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
  Vec3 p = w;
  // Each level takes applyLocal's steps backwards: shift, turn, scale. An axis scaled to 0 cannot
  // be undone and gives 0.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject* o = *it;
    p = p - o->localPosition;
    if (o->localRotation != 0) {
      float r = -o->localRotation * static_cast<float>(M_PI / 180.0);
      float c = std::cos(r), sn = std::sin(r);
      p = {p.x * c - p.y * sn, p.x * sn + p.y * c, p.z};
    }
    p = {o->localScale.x ? p.x / o->localScale.x : 0, o->localScale.y ? p.y / o->localScale.y : 0,
         o->localScale.z ? p.z / o->localScale.z : 0};
  }
  return p;
}

void GameObject::setWorldPosition(const Vec3& p) {
  localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

// An empty path gives this object itself. Among children of the same name the first one not about
// to be destroyed is taken, without going back: for "a/b", if the first "a" has no "b", a second
// "a" is not tried.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* o = this;
  while (!path.empty() && o) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : o->children_)
      if (c->name == part && !c->destroyPending_) {
        next = c.get();
        break;
      }
    o = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(o);
}

std::string GameObject::path() const {
  if (!parent_) return name;
  return parent_->path() + "/" + name;
}

Component* GameObject::AddComponent(const TypeInfo& t) {
  if (!t.create) {
    Warn("cannot add component " + t.name + ": it cannot be made on its own");
    return nullptr;
  }
  std::unique_ptr<Component> c = t.create();
  Component* p = c.get();
  p->gameObject = this;
  components_.push_back(std::move(c));
  if (world_ && !isTemplate_) {
    world_->registerComponent(p);
    // While the world is loading, or on an inactive object, Awake is not called here and awoken_
    // stays false.
    if (world_->loading == 0 && activeInHierarchy()) {
      p->awoken_ = true;
      world_->guarded("Awake", [&] { p->Awake(); });
    }
  }
  return p;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->typeInfo().name == typeName) return c.get();
  return nullptr;
}

bool GameObject::SendMessage(std::string_view message, const MsgArg& arg, SendOptions opt) {
  bool any = false;
  if (world_ && activeInHierarchy() && !isTemplate_) {
    // Works from a copy of the list, since a handler may add components and so move components_
    // under the loop. A component gone before its turn is skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    for (auto& r : targets) {
      Component* c = r.get();
      if (!c) continue;
      const MessageInfo* m = c->typeInfo().message(message);
      if (!m) continue;
      // Set before the argument is checked: a component that has the message but refuses the
      // argument still counts as a receiver, so only the warning about the argument appears.
      any = true;
      MsgArg converted;
      if (!convertArg(arg, m->arg, converted)) {
        Warn("message " + std::string(message) + " to " + name + ": it takes " + argKindName(m->arg) +
             ", not " + argKindName(argKindOf(arg)));
        continue;
      }
      world_->noteMessage(std::string(message), this);
      world_->guarded(m->name.c_str(), [&] { m->call(*c, converted); });
    }
  }
  if (!any && opt == SendOptions::RequireReceiver)
    Warn("message " + std::string(message) + " to " + name + " has no receiver");
  return any;
}

}  // namespace eng

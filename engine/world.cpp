/*
 * Owns the tree of game objects and drives it frame by frame: component callbacks, routines,
 * delayed calls and scene changes. step() runs a frame in a fixed order: input and answers from
 * outside first, then touches, Start, Update, due timers and routines, and last the queued
 * destruction and scene load. Destroy() and LoadScene() therefore only make a note, and the
 * objects stay in place while the frame's game code runs. Delayed work is keyed by its due time in
 * microseconds and a shared sequence number, so entries due at the same time run in the order they
 * were scheduled. The current-world pointer is switched to this world while it steps or resumes a
 * routine, so that world() finds the right one.
 */
#include "engine/world.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/file_text.h"
#include "engine/log.h"
#include "engine/scene_loader.h"
#include "engine/ui/touch_area.h"

namespace eng {

static World* g_world = nullptr;

// Ends the process when no world is set, so code that may run without one has to ask hasWorld()
// first.
World& world() {
  if (!g_world) {
    std::fprintf(stderr, "quarrow: no world\n");
    std::abort();
  }
  return *g_world;
}
void setWorld(World* w) {
  g_world = w;
}
bool hasWorld() {
  return g_world != nullptr;
}

// Rounds up so that a wait does not end early, less a small slack that keeps floating-point noise
// from adding a microsecond: 1.5 microseconds become 2. Zero, negative, infinite and NaN input
// give 0. The cap of 1e9 seconds keeps the result, and its sum with the clock, far inside int64.
int64_t secondsToMicros(double s) {
  if (!std::isfinite(s) || s <= 0) return 0;
  if (s > 1e9) s = 1e9;
  return static_cast<int64_t>(std::ceil(s * kMicrosPerSecond - 1e-6));
}

void reportError(const char* what, const std::string& detail) {
  Warn(std::string("error in ") + what + ": " + detail);
}

// The first world made becomes the current one; a later one is current only while it runs or after
// setWorld().
World::World() : prefs(std::make_unique<PrefStore>()) {
  if (!g_world) g_world = this;
}

World::~World() {
  // Routines first: their frames may hold references into the tree.
  routines_.clear();
  timed_.clear();
  resumes_.clear();
  nextFrame_.clear();
  // OnDestroy handlers may call world(), so this world is current while they run. Afterwards the
  // earlier one returns, or none if it was this one, so that no pointer to a dead world remains.
  World* prev = g_world;
  g_world = this;
  for (auto& r : roots_) destroyNow(r.get());
  roots_.clear();
  templates_.clear();
  g_world = prev == this ? nullptr : prev;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
  auto o = std::make_unique<GameObject>(name);
  GameObject* p = o.get();
  p->world_ = this;
  p->id_ = newObjectId();
  // A child takes its parent's template and active state, so whatever is built under a template
  // counts as a template too. Objects without a parent are owned by the root list.
  if (parent) {
    p->parent_ = parent;
    p->isTemplate_ = parent->isTemplate_;
    p->activeInTree_ = parent->activeInTree_;
    parent->children_.push_back(std::move(o));
  } else {
    roots_.push_back(std::move(o));
  }
  return p;
}

GameObject* World::CreateTemplate(const std::string& name) {
  auto o = std::make_unique<GameObject>(name);
  GameObject* p = o.get();
  p->world_ = this;
  p->id_ = newObjectId();
  p->isTemplate_ = true;
  templates_.push_back(std::move(o));
  return p;
}

// Searches from the newest, so a later template hides an earlier one of the same name.
GameObject* World::findTemplate(const std::string& name) const {
  for (auto it = templates_.rbegin(); it != templates_.rend(); ++it)
    if ((*it)->name == name) return it->get();
  return nullptr;
}

// Copies an object with its components and then its children, filling `map` with original-to-copy
// pairs and `comps` with the new components. Nothing is registered or awoken here, because the
// copies still refer to the original tree until Instantiate() has remapped them.
static void copyTree(World& w, const GameObject* src, GameObject* parent,
                     std::unordered_map<const GameObject*, GameObject*>& map,
                     std::vector<Component*>& comps) {
  GameObject* o = w.CreateObject(src->name, parent);
  o->localPosition = src->localPosition;
  o->localScale = src->localScale;
  o->localRotation = src->localRotation;
  // Has to come before the children are copied, since CreateObject() gives them the parent's
  // active state.
  if (!src->activeSelf()) o->SetActive(false);
  map[src] = o;
  for (auto& c : src->components()) {
    std::unique_ptr<Component> copy = c->clone();
    copy->gameObject = o;
    comps.push_back(copy.get());
    const_cast<std::vector<std::unique_ptr<Component>>&>(o->components()).push_back(std::move(copy));
  }
  for (auto& ch : src->children()) copyTree(w, ch.get(), o, map, comps);
}

GameObject* World::Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) {
    Warn("Instantiate: no template");
    return nullptr;
  }
  std::unordered_map<const GameObject*, GameObject*> map;
  std::vector<Component*> comps;
  copyTree(*this, original, parent, map, comps);
  GameObject* copy = map[original];
  // Runs once the whole tree is copied, because a component may refer to an object further down. A
  // reference to an object inside the original becomes one to its copy; a reference to anything
  // outside, such as a shared manager, is not in the map and stays as it is.
  RemapFn remap = [&map](GameObject* o) -> GameObject* {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  };
  for (Component* c : comps) {
    for (auto& f : c->typeInfo().fields)
      if (f.remap) f.remap(*c, remap);
    if (!copy->isTemplate()) registerComponent(c);
  }
  // Awake is held back while `loading` is nonzero. A copy placed under a template is neither
  // registered nor awoken.
  if (!copy->isTemplate() && loading == 0) awakeTree(copy);
  return copy;
}

// Only queues the object; destroyPending() does the work at the end of the frame. An object that
// is already queued or dead is skipped, so it is not queued twice. With a delay, a timer calls
// this method again when it falls due.
void World::Destroy(GameObject* o, double delaySeconds) {
  if (!o || !o->alive() || o->destroyPending_) return;
  if (delaySeconds > 0) {
    Timed t{Timed::Destroy, nullptr, {}, 0, {}, {}, Ref<GameObject>(o)};
    // At least one microsecond, so that even a delay that rounds to 0 falls due in a later frame
    // and not in a runDue() pass now under way.
    timed_.emplace(TimedKey{now_ + std::max<int64_t>(1, secondsToMicros(delaySeconds)), ++seq_},
                   std::move(t));
    return;
  }
  o->destroyPending_ = true;
  toDestroy_.emplace_back(o);
}

void World::DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  // Scenes are cleared root by root, so the mark goes on the root and keeps the whole tree around
  // `o`.
  o->root()->dontDestroy_ = true;
}

static GameObject* findIn(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view name,
                          bool activeOnly) {
  // Breadth of each root first, then its children: the first live object met in tree order.
  std::vector<GameObject*> stack;
  // Pushed in reverse so that the stack gives them back in order: with roots A and B, A comes
  // first, then A's descendants, then B.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Leaves out the object's whole subtree as well, since its children are not pushed.
    if (o->destroyPending() || (activeOnly && !o->activeSelf())) continue;
    if (o->name == name) return o;
    auto& ch = o->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

// For "UI/Panel/Title" the root must be named "UI" and the rest, "Panel/Title", goes to
// FindChild(). Every root of that name is tried, so a second "UI" can still answer when the first
// has no such child.
static GameObject* findByPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path,
                              bool activeOnly) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots) {
    if (r->name != first || r->destroyPending() || (activeOnly && !r->activeSelf())) continue;
    if (slash == std::string_view::npos) return r.get();
    GameObject* o = r->FindChild(path.substr(slash + 1));
    if (o && (!activeOnly || o->activeInHierarchy())) return o;
  }
  return nullptr;
}

GameObject* World::Find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) return findByPath(roots_, name, true);
  return findIn(roots_, name, true);
}

// Unlike Find(), this also meets inactive objects. A plain name is compared with the roots first
// and only then searched for in the whole tree, so a root wins over a nested object that comes
// earlier.
GameObject* World::findPath(std::string_view path) const {
  if (GameObject* o = findByPath(roots_, path, false)) return o;
  if (path.find('/') == std::string_view::npos) return findIn(roots_, path, false);
  return nullptr;
}

// Moves ownership out of the list that holds the object, which is its parent's children, the
// templates or the roots, and hands it to the caller. A caller that drops the result frees the
// object with everything below it.
std::unique_ptr<GameObject> World::detach(GameObject* o) {
  auto& owner = o->parent_ ? o->parent_->children_ : (o->isTemplate_ ? templates_ : roots_);
  for (auto it = owner.begin(); it != owner.end(); ++it) {
    if (it->get() == o) {
      std::unique_ptr<GameObject> p = std::move(*it);
      owner.erase(it);
      o->parent_ = nullptr;
      return p;
    }
  }
  return nullptr;
}

void World::attachRoot(std::unique_ptr<GameObject> o) {
  o->parent_ = nullptr;
  (o->isTemplate_ ? templates_ : roots_).push_back(std::move(o));
}

// ---------------------------------------------------------------- components and lifecycle

void World::registerComponent(Component* c) {
  // The lists filled here hold plain pointers, so destroyPending() has to sweep dead components
  // out of each of them before their memory goes.
  components_.push_back(c);
  if (!c->updatesNever()) updaters_.push_back(c);
  toStart_.push_back(c);
}

// Parents come before their children. The result holds Refs, not pointers, because a callback run
// on one component can bring about the end of another further along the list.
static void collectTree(GameObject* o, std::vector<Ref<Component>>& out, bool activeOnly) {
  if (activeOnly && !o->activeSelf()) return;
  for (auto& c : o->components()) out.emplace_back(c.get());
  for (auto& ch : o->children()) collectTree(ch.get(), out, activeOnly);
}

void World::awakeTree(GameObject* o) {
  if (!o->activeInHierarchy()) return;
  std::vector<Ref<Component>> comps;
  collectTree(o, comps, true);
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->awoken_) continue;
    // Set before the call, because Awake may activate or create objects and so come back into
    // awakeTree(); a component gets its Awake once, however often its object is switched on.
    c->awoken_ = true;
    guarded("Awake", [&] { c->Awake(); });
  }
}

void World::onActivated(GameObject* o) {
  if (loading == 0) awakeTree(o);
}

void World::onDeactivated(GameObject* o) {
  // Routines end when their object is switched off.
  std::vector<Ref<Component>> comps;
  collectTree(o, comps, false);
  for (auto& r : comps)
    if (Component* c = r.get()) stopRoutinesOf(c);
}

bool World::anyReadyToStart() const {
  // Components of inactive objects wait here until something activates them.
  return std::any_of(toStart_.begin(), toStart_.end(),
                     [](const Component* c) { return c->awoken_ && c->isActiveAndEnabled(); });
}

void World::callStarts() {
  // Most frames start nothing: no copy of the waiting list then (a paused game waits with hundreds).
  if (!anyReadyToStart()) return;
  std::vector<Component*> pending;
  // Swapped out so that components registered during a Start land in the emptied list and wait for
  // the next frame. Those that are not ready yet are put back below.
  pending.swap(toStart_);
  std::vector<Ref<Component>> refs(pending.begin(), pending.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c) continue;
    if (!c->awoken_ || !c->isActiveAndEnabled()) {
      toStart_.push_back(c);
      continue;
    }
    // callUpdates() passes over components without this flag, so the first Update follows Start
    // and can come within the same frame.
    c->started_ = true;
    guarded("Start", [&] { c->Start(); });
  }
}

void World::callUpdates() {
  // The cells, pictures and labels of a scene (most of its components) have no Update at all.
  size_t n = updaters_.size();
  // Goes by index up to a count taken beforehand: an Update may create components, which can move
  // the vector's storage and would break iterators. The newcomers are left for the next frame.
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (!c->started_ || !c->enabled || !c->wantsUpdate() || !c->gameObject->activeInHierarchy()) continue;
    guarded("Update", [&] { c->Update(); });
  }
}

// Works in two passes, so that every OnDestroy in the tree runs before any object of it is marked
// dead. Components that never had Awake get no OnDestroy. No memory is freed here; that is up to
// the owner of the tree.
void World::destroyNow(GameObject* o) {
  std::vector<Ref<Component>> comps;
  collectTree(o, comps, false);
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    stopRoutinesOf(c);
    if (c->awoken_) guarded("OnDestroy", [&] { c->OnDestroy(); });
  }
  std::vector<GameObject*> stack{o};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->markDead();
    for (auto& c : x->components_) c->markDead();
    for (auto& ch : x->children_) stack.push_back(ch.get());
  }
  componentsDirty_ = true;
}

void World::destroyPending() {
  // An OnDestroy handler may queue further objects, so batches are taken until the queue stays
  // empty.
  while (!toDestroy_.empty()) {
    std::vector<Ref<GameObject>> batch;
    batch.swap(toDestroy_);
    // Keeps the dead objects in memory until the end of this round, because the sweeps below still
    // call alive() on their components through plain pointers.
    std::vector<std::unique_ptr<GameObject>> freed;
    for (auto& r : batch) {
      GameObject* o = r.get();
      if (!o) continue;
      destroyNow(o);
      freed.push_back(detach(o));
    }
    if (componentsDirty_) {
      std::erase_if(components_, [](Component* c) { return !c->alive(); });
      std::erase_if(updaters_, [](Component* c) { return !c->alive(); });
      std::erase_if(toStart_, [](Component* c) { return !c->alive(); });
      componentsDirty_ = false;
    }
  }
}

// ---------------------------------------------------------------- time

void World::step() {
  World* prev = g_world;
  g_world = this;
  ++frame_;
  now_ += dt_;
  // Cleared every frame, so a wake request lasts only until the next step unless it is made again.
  wakeBy_ = INT64_MAX;
  stepping_ = true;
  input.snapshot();
  if (afterSnapshot) afterSnapshot();
  // Answers are handed over before Start, Update and the routines, so game code can use them in
  // this same frame.
  web.deliver();
  if (prefs) prefs->poll();
  // Every request times out by itself within a few seconds; this bound only guards against a fault.
  if (settleInboxEachFrame && !inbox->waitSettled(15)) Log("services: answers still out after 15 s");
  inbox->deliver();
  dispatchTouches(*this);
  callStarts();
  callUpdates();
  runDue();
  destroyPending();
  if (pendingScene_) {
    // The request is copied and cleared before loading, so that a LoadScene() made by the new
    // scene's callbacks is kept for the next frame instead of being wiped.
    std::string name = *pendingScene_;
    pendingScene_.reset();
    loadSceneNow(name);
  }
  stepping_ = false;
  g_world = prev ? prev : this;
}

// Gives the time at which the next frame has something to do, so that a caller can rest until
// then. Work that needs every frame makes it the very next one; otherwise it is the earliest of
// the wake request, the timers and the waiting routines, or INT64_MAX when there is none.
int64_t World::nextWakeMicros() const {
  // A component is ready to start, a scene loads, a routine waits for a frame, something is held or
  // an answer waits: the next frame is due.
  if (anyReadyToStart() || pendingScene_ || nextFrameHead_ < nextFrame_.size() || !toDestroy_.empty() ||
      input.anyHeld() || inbox->pending() || web.inFlight() > 0)
    return now_ + dt_;
  int64_t due = wakeBy_;
  if (!timed_.empty()) due = std::min(due, timed_.begin()->first.first);
  if (!resumes_.empty()) due = std::min(due, resumes_.front().key.first);
  return due;
}

void World::invoke(Component* c, const std::string& method, double delay) {
  // The name is checked at the call, so that a wrong one is reported here and not when the timer
  // fires. A delay of 0 is due at once: invoked from an Update, the method runs in the same
  // frame's runDue().
  if (!c->typeInfo().message(method)) {
    Warn("Invoke: " + c->typeInfo().name + " has no method " + method);
    return;
  }
  Timed t{Timed::Invoke, Ref<Component>(c), method};
  timed_.emplace(TimedKey{now_ + secondsToMicros(delay), ++seq_}, std::move(t));
}

// A null `method` cancels all of the component's pending invocations.
void World::cancelInvoke(Component* c, const std::string* method) {
  std::erase_if(timed_, [&](const auto& kv) {
    const Timed& t = kv.second;
    return t.kind == Timed::Invoke && t.owner.raw() == c && (!method || t.method == *method);
  });
}

bool World::isInvoking(const Component* c, const std::string& method) const {
  for (auto& [k, t] : timed_)
    if (t.kind == Timed::Invoke && t.owner.raw() == c && t.owner && t.method == method) return true;
  return false;
}

RoutineId World::startRoutine(Component* c, Routine r) {
  if (!r.valid()) return {};
  auto root = std::make_unique<RoutineRoot>();
  root->id = ++routineIds_;
  root->owner = c;
  root->top = std::move(r);
  // Set before the first resume, since scheduleResume() turns away a routine that waits without a
  // root.
  root->top.handle().promise().root = root.get();
  RoutineRoot* p = root.get();
  // Read before the routine runs: it may finish within this first resume, which frees the root and
  // leaves `p` dangling.
  uint64_t id = p->id;
  routines_[id] = std::move(root);
  resumeRoutine(p, p->top.handle());
  return RoutineId{id};
}

void World::resumeRoutine(RoutineRoot* root, std::coroutine_handle<> h) {
  uint64_t id = root->id;
  root->running = true;
  World* prev = g_world;
  g_world = this;
  h.resume();
  g_world = prev ? prev : this;
  root->running = false;
  // An exception that ended the routine was kept in its promise; it is reported here and does not
  // reach whoever started or resumed it.
  if (root->done) {
    auto& pr = root->top.handle().promise();
    if (pr.error) {
      try {
        std::rethrow_exception(pr.error);
      } catch (const std::exception& e) {
        reportError("routine", e.what());
      } catch (...) {
        reportError("routine", "unknown error");
      }
    }
  }
  if (root->done || root->stopRequested) finishRoutine(id);
}

void World::finishRoutine(uint64_t id) {
  routines_.erase(id);
}

void World::stopRoutine(RoutineId id) {
  auto it = routines_.find(id.value);
  if (it == routines_.end()) return;
  // A coroutine that is executing must not have its frame destroyed, as when a routine stops
  // itself. The request is noted, and resumeRoutine() erases the routine once control is back.
  if (it->second->running) {
    it->second->stopRequested = true;
    return;
  }
  routines_.erase(it);
}

void World::stopRoutinesOf(const Component* c) {
  // Gathered first, because stopRoutine() erases from the map that is being walked.
  std::vector<uint64_t> ids;
  for (auto& [id, r] : routines_)
    if (r->owner.raw() == c) ids.push_back(id);
  for (uint64_t id : ids) stopRoutine(RoutineId{id});
}

void World::scheduleResume(RoutineRoot* root, std::coroutine_handle<> h, int64_t due) {
  if (!root) {
    Warn("a routine waited without being started by StartCoroutine");
    return;
  }
  root->waiting = h;
  // now_ + 1 is the earliest time that is not due yet, so it stands for the next frame. Time and
  // sequence numbers only grow, which leaves this queue sorted by plain appending; other due times
  // need the heap.
  if (due == now_ + 1) {
    nextFrame_.push_back({TimedKey{due, ++seq_}, root->id, h});
    return;
  }
  resumes_.push_back({TimedKey{due, ++seq_}, root->id, h});
  std::push_heap(resumes_.begin(), resumes_.end(), std::greater<>{});
}

// Waits by polling: runDue() tests the condition once in each later frame and puts the entry back
// until it holds. The first test does not come in the present pass.
void World::scheduleCheck(RoutineRoot* root, std::coroutine_handle<> h, std::function<bool()> pred) {
  if (!root) return;
  root->waiting = h;
  Timed t{Timed::Check, nullptr, {}, root->id, h, std::move(pred)};
  timed_.emplace(TimedKey{now_ + 1, ++seq_}, std::move(t));
}

// Merges three queues by taking the smallest key each round; an empty queue, or one with nothing
// due, stands as kNone, which sorts last. A timer at (5, 1), a next-frame entry at (5, 2) and a
// resume at (3, 9) run as resume, timer, next frame. Work added meanwhile runs in the same pass if
// it is already due.
void World::runDue() {
  static const TimedKey kNone{INT64_MAX, UINT64_MAX};
  for (;;) {
    // The oldest due entry of the three queues.
    TimedKey kt = timed_.empty() || timed_.begin()->first.first > now_ ? kNone : timed_.begin()->first;
    TimedKey kr = !resumes_.empty() && resumes_.front().key.first <= now_ ? resumes_.front().key : kNone;
    TimedKey kn = nextFrameHead_ < nextFrame_.size() && nextFrame_[nextFrameHead_].key.first <= now_
                      ? nextFrame_[nextFrameHead_].key
                      : kNone;
    if (kt == kNone && kr == kNone && kn == kNone) break;
    if (kn < kt || kr < kt) {
      Resume r;
      if (kn < kr) {
        r = nextFrame_[nextFrameHead_++];
        // Entries are read by moving the head index, which avoids erasing from the front; the
        // storage is reset once all are read.
        if (nextFrameHead_ == nextFrame_.size()) {
          nextFrame_.clear();
          nextFrameHead_ = 0;
        }
      } else {
        std::pop_heap(resumes_.begin(), resumes_.end(), std::greater<>{});
        r = resumes_.back();
        resumes_.pop_back();
      }
      // Stopping a routine leaves its queue entries behind. Looking it up by id drops them, so the
      // handle of a destroyed frame is not resumed.
      auto it = routines_.find(r.routine);
      if (it == routines_.end()) continue;
      if (!it->second->owner) {
        routines_.erase(it);
        continue;
      }
      resumeRoutine(it->second.get(), r.handle);
      continue;
    }
    // Taken out of the map before it runs, because the call may add or cancel timers.
    Timed t = std::move(timed_.begin()->second);
    timed_.erase(timed_.begin());
    switch (t.kind) {
      case Timed::Invoke: {
        Component* c = t.owner.get();
        if (!c) break;
        const MessageInfo* m = c->typeInfo().message(t.method);
        if (m) guarded(t.method.c_str(), [&] { m->call(*c, MsgArg{}); });
        break;
      }
      case Timed::Check: {
        auto it = routines_.find(t.routine);
        if (it == routines_.end()) break;
        RoutineRoot* root = it->second.get();
        if (!root->owner) {
          routines_.erase(it);
          break;
        }
        bool ready = false;
        guarded("waitUntil", [&] { ready = t.pred(); });
        if (ready)
          resumeRoutine(root, t.handle);
        else
          timed_.emplace(TimedKey{now_ + 1, ++seq_}, std::move(t));
        break;
      }
      // Only queues the object; destroyPending() follows later in the same step.
      case Timed::Destroy:
        Destroy(t.target.get());
        break;
    }
  }
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(const std::string& name) {
  event({{"scene", name}});
  if (!sceneAvailable(name)) {
    Log("scene " + name + " is not available yet");
    if (onSceneUnavailable) onSceneUnavailable(name);
    return;
  }
  // step() loads it at the end of the frame; a second request before then replaces the first.
  pendingScene_ = name;
}

bool World::sceneAvailable(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
    return false;
  auto isFile = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  const bool listed = std::find(build_.begin(), build_.end(), name) != build_.end();
  if (listed && isFile(scenesDir + "/" + name + ".json")) return true;
  // Test scenes need no place in the build.
  return !extraScenesDir.empty() && isFile(extraScenesDir + "/" + name + ".json");
}

void World::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(build_.size())) {
    Warn("no scene at build index " + std::to_string(index));
    return;
  }
  LoadScene(build_[static_cast<size_t>(index)]);
}

// Gives -1 for a scene outside the build list, as one from extraScenesDir may be.
int World::sceneBuildIndex() const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i] == sceneName_) return static_cast<int>(i);
  return -1;
}

bool World::loadSceneNow(const std::string& name) {
  lastLoadOk = false;
  std::string path = scenesDir + "/" + name + ".json";
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    Log("scene " + name + ": not a scene name");
    return false;
  }
  if (!std::ifstream(path).good() && !extraScenesDir.empty()) path = extraScenesDir + "/" + name + ".json";
  if (!std::ifstream(path).good()) {
    Log("scene " + name + " is not available yet");
    return false;
  }
  // Past this point the old scene goes even if the new file then fails to load. In that case
  // sceneName_ still takes the new name, and lastLoadOk stays false.
  if (sceneLeaving) sceneLeaving(name);
  // The old scene goes, but what is kept across scenes.
  std::vector<GameObject*> old;
  for (auto& r : roots_)
    if (!r->dontDestroy_) old.push_back(r.get());
  for (GameObject* o : old) {
    if (o->alive() && !o->destroyPending_) {
      o->destroyPending_ = true;
      toDestroy_.emplace_back(o);
    }
  }
  std::erase_if(templates_, [](const std::unique_ptr<GameObject>& t) { return !t->dontDestroy_; });
  // Done before the file is read, so that the new scene's objects do not meet the old ones.
  destroyPending();
  // Has to follow destroyPending(), which is what leaves the owners dead. Routines and delayed
  // destructions find out for themselves when they fall due.
  std::erase_if(timed_, [](const auto& kv) { return kv.second.kind == Timed::Invoke && !kv.second.owner; });
  if (beforeSceneLoad) beforeSceneLoad(name);
  std::string error;
  if (!loadObjectsFile(*this, path, false, error)) {
    Warn(error);
    sceneName_ = name;
    return false;
  }
  sceneName_ = name;
  lastLoadOk = true;
  if (onSceneLoaded) onSceneLoaded(name);
  return true;
}

// ---------------------------------------------------------------- app, resources, events

void World::noteMessage(const std::string& message, const GameObject* to) {
  if (recordEvents && loggedMessages.count(message)) event({{"message", message}, {"to", to->name}});
}

void World::OpenURL(const std::string& url) {
  // Recorded ahead of the hook, so a run that has no hook still shows what was asked for.
  event({{"open", url}});
  if (app.openURL) app.openURL(url);
}

void World::WatchReplay(const std::string& file) {
  event({{"watch", file}});
  if (app.watchReplay) app.watchReplay(file);
}

void World::Quit() {
  quitRequested_ = true;
  if (app.quit) app.quit();
}

void World::notifyPause(bool paused) {
  // A phone may end a paused app without a word: what a failed write left unsaved goes now.
  if (paused && prefs) prefs->Save();
  if (onAppPause) onAppPause(paused);
  // A copy, since a handler may create components and so change the list during the walk.
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->awoken_ && c->gameObject->activeInHierarchy())
      guarded("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void World::notifyQuit() {
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->awoken_)
      guarded("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  if (onAppQuit) onAppQuit();
  // Comes last so that what the quit handlers stored is included. Unlike a pause, quitting is also
  // told to inactive objects.
  if (prefs) prefs->Flush();
}

std::optional<std::string> World::LoadText(const std::string& name) const {
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
      name.find('\\') != std::string::npos) {
    Warn("resource " + name + ": not a resource name");
    return std::nullopt;
  }
  // A text resource is a level or stage of a few hundred bytes; a megabyte is plenty.
  constexpr size_t kMaxTextBytes = 1 << 20;
  // What a file gave: its text, or nothing with a line saying why.
  auto take = [&](FileText f, const std::string& path) -> std::optional<std::string> {
    if (f.state == FileText::Read) return std::move(f.bytes);
    if (f.state == FileText::TooLarge) Warn("resource " + name + ": " + path + " is larger than 1 MiB");
    if (f.state == FileText::Unreadable) Warn("resource " + name + ": " + path + ": " + f.why);
    return std::nullopt;
  };
  // A file listed for this name goes before the assets directory; if it cannot be read, the
  // directory is not tried.
  if (auto it = resourceFiles.find(name); it != resourceFiles.end())
    return take(readFileText(it->second, kMaxTextBytes), it->second);
  for (const char* ext : {".txt", ""}) {
    const std::string path = assetsDir + "/" + name + ext;
    FileText f = readFileText(path, kMaxTextBytes);
    // Only an absent file leads on from "name.txt" to "name". One that is too large or unreadable
    // ends the search with a warning.
    if (f.state != FileText::Absent) return take(std::move(f), path);
  }
  return std::nullopt;
}

void World::event(nlohmann::json e) {
  if (!recordEvents) return;
  // Bounds the log when nobody takes the events. Dropping the oldest 50000 in one go keeps the
  // costly erase at the front rare.
  if (events_.size() > 100000) events_.erase(events_.begin(), events_.begin() + 50000);
  events_.push_back(std::move(e));
}

std::vector<nlohmann::json> World::takeEvents() {
  std::vector<nlohmann::json> out;
  out.swap(events_);
  return out;
}

}  // namespace eng

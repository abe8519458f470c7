#pragma once
// The running game: the scene tree, the templates, the virtual clock, the frame loop with its
// delayed calls and routines, input, the preference store, random numbers, the scene manager and the
// harness's event log. There is one current world (see world()).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/app_hooks.h"
#include "engine/audio_backend.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/inbox.h"
#include "engine/input.h"
#include "engine/pref_store.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/web_request.h"

namespace eng {

constexpr int64_t kMicrosPerSecond = 1000000;
// Seconds to clock micros, rounded up so that a frame of 1/60 s adds up to 0.2 s in exactly 12 frames.
int64_t secondsToMicros(double s);

struct RoutineRoot {
  uint64_t id = 0;
  Ref<Component> owner;
  Routine top;
  std::coroutine_handle<> waiting;  // the innermost routine that waits
  bool running = false;
  bool stopRequested = false;
  bool done = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  // Template roots are kept aside: never updated, drawn or found; Instantiate copies them.
  GameObject* CreateTemplate(const std::string& name);
  GameObject* findTemplate(const std::string& name) const;
  GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
  void Destroy(GameObject* o, double delaySeconds = 0);
  void DontDestroyOnLoad(GameObject* o);
  // First live, active object of that name (or a "/" path from a root), as the phone engine's Find.
  GameObject* Find(std::string_view nameOrPath) const;
  // The harness's look-up: a path from a root or a bare name, inactive objects included.
  GameObject* findPath(std::string_view path) const;
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) r->GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* FindObjectOfType() const {
    auto v = FindObjectsOfType<T>();
    return v.empty() ? nullptr : v.front();
  }

  // --- time
  int64_t nowMicros() const { return now_; }
  double time() const { return static_cast<double>(now_) / kMicrosPerSecond; }
  float deltaTime() const { return static_cast<float>(dt_) / kMicrosPerSecond; }
  int64_t deltaMicros() const { return dt_; }
  void setDeltaTime(double seconds) { dt_ = std::max<int64_t>(1, secondsToMicros(seconds)); }
  uint64_t frameCount() const { return frame_; }
  // Runs one whole frame.
  void step();
  // Inside step(): what happens now belongs to frameCount(); between steps, to the next frame.
  bool stepping() const { return stepping_; }
  // A fresh world that goes on from another run's moment (a replay): its clock and frame count.
  void startAt(int64_t micros, uint64_t frame) {
    now_ = micros;
    frame_ = frame;
  }
  // A replay recorder's points: right after each frame's input snapshot; when a scene change begins
  // (the old scene still there); right before the new scene's file is loaded (the old one gone);
  // and the app's pause (before the components hear it) and quit notices.
  std::function<void()> afterSnapshot;
  std::function<void(const std::string&)> sceneLeaving;
  std::function<void(const std::string&)> beforeSceneLoad;
  std::function<void(bool paused)> onAppPause;
  std::function<void()> onAppQuit;

  // --- rest: when a frame must next run for anything to happen
  // Timed calls and routine waits count by themselves. A component whose Update changes what shows
  // as time passes asks for the frame by which it must run again (a request lasts for the frames
  // after the one that made it); keepAwake asks for the next frame.
  void wakeBy(int64_t micros) { wakeBy_ = std::min(wakeBy_, micros); }
  void keepAwake() { wakeBy(now_ + dt_); }
  // The clock time of the earliest frame at which something is due; INT64_MAX when nothing is, so
  // that a window may sleep until its next event.
  int64_t nextWakeMicros() const;

  // --- delayed calls and routines
  void invoke(Component* c, const std::string& method, double delay);
  void cancelInvoke(Component* c, const std::string* method);
  bool isInvoking(const Component* c, const std::string& method) const;
  RoutineId startRoutine(Component* c, Routine r);
  void stopRoutine(RoutineId id);
  void stopRoutinesOf(const Component* c);
  void scheduleResume(RoutineRoot* root, std::coroutine_handle<> h, int64_t dueMicros);
  void scheduleCheck(RoutineRoot* root, std::coroutine_handle<> h, std::function<bool()> pred);
  size_t routineCount() const { return routines_.size(); }

  // --- scenes
  void setBuildScenes(std::vector<std::string> names) { build_ = std::move(names); }
  const std::vector<std::string>& buildScenes() const { return build_; }
  // Asks for a scene at the end of the frame. One that is not in the build list, or whose file is
  // not there, is refused: logged, told to onSceneUnavailable, and the current scene stays.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  // A scene asked for this frame and not loaded yet.
  bool sceneChangePending() const { return pendingScene_.has_value(); }
  bool sceneAvailable(const std::string& name) const;
  std::function<void(const std::string&)> onSceneUnavailable;
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const;
  // Loads a scene from a file now (the scene manager's end-of-frame step); false with a log line when
  // the file is missing or wrong, leaving the current scene.
  bool loadSceneNow(const std::string& name);
  std::string scenesDir;
  std::string extraScenesDir;  // looked in when scenesDir has no such scene (test scenes)
  std::string assetsDir;
  std::function<void(const std::string&)> onSceneLoaded;
  bool lastLoadOk = true;

  // --- messages by name that the harness lists as events
  std::unordered_set<std::string> loggedMessages;
  void noteMessage(const std::string& message, const GameObject* to);

  // --- what the game can ask of the engine
  Input input;
  Random random;
  std::unique_ptr<PrefStore> prefs;
  AppHooks app;
  AudioBackend* audio = nullptr;
  std::unique_ptr<AudioBackend> ownedAudio;  // the backend the world was made with, if it owns one
  // The machine's side of web requests (none: every request fails), and the requests in flight, whose
  // answers are handed over at the start of each frame.
  std::unique_ptr<WebTransport> webTransport;
  WebRequests web;
  // Answers of the outside services' worker threads, run at the start of each frame. Shared, so a
  // worker may post after the world is gone.
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  // The harness with real services: each frame first waits for every answer the services owe, so
  // that a run does not depend on how fast the network was. Each request ends with its answer or
  // its own time-out, which thereby reaches the game at the same frame in every run.
  bool settleInboxEachFrame = false;
  int screenWidth = 720, screenHeight = 1280;
  bool devKeys = false;
  // The app is out of sight (minimised or hidden; the harness's `app pause`), not merely without the
  // focus. Set by the platform before it sends the pause notice.
  bool appHidden = false;
  // Above 0 while a scene file is being built: nothing wakes until it is complete.
  int loading = 0;
  uint64_t newVoiceId() { return ++voiceIds_; }
  // Which touch area each finger pressed, so its release goes to the same one.
  std::unordered_map<int, Ref<Component>> heldAreas;

  void OpenURL(const std::string& url);
  void WatchReplay(const std::string& file);
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  // App lifecycle notices, sent to every active component.
  void notifyPause(bool paused);
  void notifyQuit();

  // Text resources by name from assets/ ("map/LEVEL/12" reads assets/map/LEVEL/12.txt). Empty when
  // missing.
  std::optional<std::string> LoadText(const std::string& name) const;
  // Resources read from another file for this run (the harness's `resource`); a file that does not
  // exist makes the resource missing.
  std::unordered_map<std::string, std::string> resourceFiles;

  // --- the harness's event log
  bool recordEvents = false;
  void event(nlohmann::json e);
  std::vector<nlohmann::json> takeEvents();

  // Runs a callback of game code, logging instead of stopping on a missing reference or error.
  template <class F>
  void guarded(const char* what, F&& f);

  // --- engine internals used by GameObject and Component
  void registerComponent(Component* c);
  void awakeTree(GameObject* o);
  void onActivated(GameObject* o);
  void onDeactivated(GameObject* o);
  uint64_t newObjectId() { return ++objectIds_; }
  std::unique_ptr<GameObject> detach(GameObject* o);
  void attachRoot(std::unique_ptr<GameObject> o);

 private:
  struct Timed {
    enum Kind { Invoke, Check, Destroy } kind = Invoke;
    Ref<Component> owner = {};
    std::string method = {};
    uint64_t routine = 0;
    std::coroutine_handle<> handle = {};
    std::function<bool()> pred = {};
    Ref<GameObject> target = {};
  };
  using TimedKey = std::pair<int64_t, uint64_t>;
  void runDue();
  void resumeRoutine(RoutineRoot* root, std::coroutine_handle<> h);
  void finishRoutine(uint64_t id);
  void destroyPending();
  void destroyNow(GameObject* o);
  bool anyReadyToStart() const;
  void callStarts();
  void callUpdates();

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::vector<Component*> components_;
  std::vector<Component*> updaters_;  // those of components_ whose type has an Update, in that order
  std::vector<Component*> toStart_;
  std::vector<Ref<GameObject>> toDestroy_;
  std::multimap<TimedKey, Timed> timed_;
  // Routine resumes are the common case: a plain heap of small entries, merged with timed_ by key.
  struct Resume {
    TimedKey key;
    uint64_t routine;
    std::coroutine_handle<> handle;
    bool operator>(const Resume& o) const { return key > o.key; }
  };
  std::vector<Resume> resumes_;
  // Waits for the next frame, already in key order: a queue, no heap needed.
  std::vector<Resume> nextFrame_;
  size_t nextFrameHead_ = 0;
  std::unordered_map<uint64_t, std::unique_ptr<RoutineRoot>> routines_;
  std::vector<std::string> build_;
  std::string sceneName_;
  std::optional<std::string> pendingScene_;
  std::vector<nlohmann::json> events_;
  int64_t now_ = 0;
  int64_t dt_ = 16667;
  uint64_t frame_ = 0;
  uint64_t seq_ = 0;
  uint64_t routineIds_ = 0;
  uint64_t objectIds_ = 0;
  uint64_t voiceIds_ = 0;
  bool quitRequested_ = false;
  bool componentsDirty_ = false;
  int64_t wakeBy_ = INT64_MAX;
  bool stepping_ = false;
};

// The current world.
World& world();
void setWorld(World* w);
bool hasWorld();

void reportError(const char* what, const std::string& detail);

template <class F>
void World::guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    reportError(what, e.what());
  }
}

// Shortcuts in the phone engine's style.
inline float deltaTime() {
  return world().deltaTime();
}
inline void keepAwake() {
  world().keepAwake();
}
inline GameObject* Find(std::string_view name) {
  return world().Find(name);
}
inline GameObject* Instantiate(const GameObject* o, GameObject* parent = nullptr) {
  return world().Instantiate(o, parent);
}
inline void Destroy(GameObject* o, double delay = 0) {
  world().Destroy(o, delay);
}
inline PrefStore& prefs() {
  return *world().prefs;
}
inline Random& random() {
  return world().random;
}

}  // namespace eng

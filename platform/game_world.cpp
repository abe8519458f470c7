/*
 * Finds the folders the game reads and writes, and builds the world it runs in. The folder
 * functions read environment variables first and fall back to fixed places. makeGameWorld
 * registers the new world with the engine, fills in its audio, transport, folders and preferences,
 * then the key bindings, which need the preferences, and last the callbacks, scene list and shared
 * templates. makeFreshGameWorld first resets the state that outlives a world, then takes the same
 * path.
 */
#include "platform/game_world.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "art/sound/clip_synth.h"
#include "audio/audio_manager.h"
#include "engine/audio_clip.h"
#include "engine/key_bindings.h"
#include "engine/log.h"
#include "engine/scene_loader.h"
#include "engine/ui/widget.h"
#include "modes/level/levels.h"
#include "platform/web/curl_transport.h"
#include "quarrow_version.h"
#include "services/ad_mob_manager.h"
#include "state/pref_keys.h"
#include "state/vars.h"
#include "ui/btn_util.h"

#include "ui/toast.h"

#ifdef QUARROW_HAS_CATALOG
#include "art/sprite_catalog.h"
#include "art/text_render.h"
#endif

namespace platform {

// The variable is looked up at each call, while the search from the executable runs once and its
// result is kept for the rest of the process.
std::string dataRoot() {
  if (const char* r = std::getenv("QUARROW_DATA_ROOT"); r && *r) return r;
  // Installed: share/quarrow beside the program's bin/, wherever the tree was put.
  static const std::string root = [] {
    std::error_code ec;
    // The link names the running binary itself, so the result depends neither on the current
    // folder nor on how the program was started. The error_code forms turn a failure into the
    // fallback below instead of an exception.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      std::filesystem::path data = exe.parent_path() / QUARROW_DATA_FROM_BIN;
      // A folder counts as installed data only if it holds the scene list. A binary run from a
      // build tree fails this test and gets the compiled-in path.
      if (std::filesystem::is_regular_file(data / "scenes/build.json", ec))
        return std::filesystem::weakly_canonical(data, ec).string();
    }
    return std::string(QUARROW_DATA_ROOT);
  }();
  return root;
}

std::string localeCountry() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s = v;  // language_TERRITORY.codeset@modifier
    size_t us = s.find('_');
    // The first variable with a value decides, even when it names no territory: LC_ALL=C gives ""
    // although LANG may be ko_KR.UTF-8.
    if (us == std::string::npos) return "";
    std::string t = s.substr(us + 1);
    size_t end = t.find_first_of(".@");
    // For "de_DE@euro", t is "DE@euro" and end is 2, which leaves "DE".
    return end == std::string::npos ? t : t.substr(0, end);
  }
  return "";
}

// Makes each parent before its child: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4. Results are
// ignored because a folder that exists already is the usual case. An empty path makes nothing, and
// 0700 keeps new folders to their owner.
static void makeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

std::string userFolder(const char* xdgVar, const char* underHome) {
  // The base directory spec: a relative value is to be ignored.
  if (const char* x = std::getenv(xdgVar); x && *x == '/') return std::string(x) + "/quarrow";
  const char* home = std::getenv("HOME");
  // With HOME unset or empty the path still comes out absolute, for example /tmp/.cache/quarrow.
  return std::string(home && *home ? home : "/tmp") + "/" + underHome + "/quarrow";
}

std::string downloadsFolder() {
  if (const char* x = std::getenv("XDG_DOWNLOAD_DIR"); x && *x == '/') return x;
  const char* h = std::getenv("HOME");
  const std::string home = h && *h == '/' ? h : "/tmp";
  struct stat st {};
  // stat follows symbolic links, so a Downloads that links to a folder counts as one.
  if (::stat((home + "/Downloads").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return home + "/Downloads";
  return home;
}

std::string defaultDataDir() {
  return userFolder("XDG_DATA_HOME", ".local/share");
}

std::string cacheDir() {
  std::string dir = userFolder("XDG_CACHE_HOME", ".cache");
  makeDirs(dir);
  return dir;
}

std::unique_ptr<eng::World> makeGameWorld(const WorldOptions& o) {
  auto w = std::make_unique<eng::World>();
  // The engine gets a plain pointer; ownership stays with the unique_ptr that is returned to the
  // caller.
  eng::setWorld(w.get());
  w->recordEvents = o.recordEvents;
  // Headless voices are recorded as the harness's sound and music events; a window replaces this.
  w->ownedAudio = std::make_unique<eng::NullAudioBackend>();
  // This pointer only borrows the backend; ownedAudio is what keeps it alive.
  w->audio = w->ownedAudio.get();
  w->webTransport = std::make_unique<CurlTransport>();
  w->random.setSeed(o.seed);
  w->screenWidth = o.screenWidth;
  w->screenHeight = o.screenHeight;
  w->devKeys = o.devKeys;
  std::string root = dataRoot();
  w->scenesDir = root + "/scenes";
  w->assetsDir = root + "/assets";
  if (const char* extra = std::getenv("QUARROW_TEST_SCENES"); extra && *extra) w->extraScenesDir = extra;
  // Without a data folder nothing is made on disk here and prefs is left unset, so code that uses
  // prefs has to test it first, as the key bindings below do. The replay and export folders are
  // only named here, not created.
  if (!o.dataDir.empty()) {
    makeDirs(o.dataDir);
    eng::PrefOptions po;
    po.keys = prefKeys();
    w->prefs = std::make_unique<eng::PrefStore>(o.dataDir + "/prefs.json", po);
    w->app.replayFolder = o.dataDir + "/replays";
    w->app.exportFolder = o.dataDir + "/exported";
  }
  {
    // The keys the player bound in the settings, over the built-in ones (the window puts the settings
    // file's under them).
    std::vector<eng::KeyAction> base = eng::defaultKeyActions();
    w->input.setBindings(w->prefs ? eng::withPlayerKeys(*w->prefs, base) : base, base);
  }
  w->app.localeCountry = [] { return localeCountry(); };
  w->app.isPhone = true;
  // The messages between objects that the harness lists as events.
  w->loggedMessages = {"gameReset",       "nextStage",     "APP_PAUSE", "enableAdBtn", "adWatchComplete",
                       "puchaseComplete", "puchaseFailed", "setTarget", "setStarTxt",  "setStage",
                       "findMatch",       "boomBlock",     "ON",        "OFF"};
  eng::setClipLengthProvider([](const std::string& n) { return art::clipLength(n); });
#ifdef QUARROW_HAS_CATALOG
  eng::setSpriteSizeProvider([](const std::string& n) -> std::optional<std::pair<int, int>> {
    // An unknown name is passed on as nullopt, which keeps "no such sprite" apart from a real
    // size.
    if (auto s = art::spriteSize(n)) return std::make_pair(s->width, s->height);
    return std::nullopt;
  });
  eng::setLabelSizeProvider([](const std::string& text, int fontSize, bool bold) {
    auto [width, height] = art::textSize(text, fontSize, bold);
    return std::make_pair(static_cast<float>(width), static_cast<float>(height));
  });
#endif
  // The host's short notices are the game's own toasts.
  w->app.toast = [](const std::string& text) { showToast(text); };
  // A mode whose scene is not in this build yet says so instead of doing nothing.
  w->onSceneUnavailable = [](const std::string&) { showToast(kComingSoon); };
  Toast::instance();
  // The build's scenes and the templates every scene can use.
  std::ifstream in(w->scenesDir + "/build.json");
  // With the last argument false, a missing or malformed file gives a discarded value instead of
  // an exception. That value is not an object, so both blocks below pass over it.
  nlohmann::json build = nlohmann::json::parse(in, nullptr, false);
  if (build.is_object() && build.contains("scenes") && build["scenes"].is_array()) {
    std::vector<std::string> names;
    for (auto& s : build["scenes"])
      if (s.is_string()) names.push_back(s.get<std::string>());
    w->setBuildScenes(names);
  } else {
    // Only a warning: the world is still returned, just without a scene list from the build.
    eng::Warn("scenes/build.json is missing or damaged");
  }
  if (build.is_object() && build.contains("shared") && build["shared"].is_array()) {
    for (auto& s : build["shared"]) {
      if (!s.is_string()) continue;
      std::string path = w->scenesDir + "/" + s.get<std::string>() + ".json";
      // A shared file that cannot be opened is passed over silently. One that opens but does not
      // load gives a warning, and the loop goes on with the next.
      if (std::ifstream(path).good()) {
        std::string err;
        if (!eng::loadObjectsFile(*w, path, true, err)) eng::Warn(err);
      }
    }
  }
  return w;
}

// The resets come before the new world is built, so that they clear only what the earlier world
// left and nothing that makeGameWorld sets up.
std::unique_ptr<eng::World> makeFreshGameWorld(const WorldOptions& o) {
  Vars::resetToStart();
  AudioManager::resetForNewWorld();
  AdMobManager::resetForNewWorld();
  BtnUtil::resetForNewWorld();
  Levels::resetForNewWorld();
  return makeGameWorld(o);
}

}  // namespace platform

// The windowed game's frame loop: fixed 1/60 s steps from an accumulator, a frame drawn only when
// what it shows changed, sleeping in between; at rest (nothing moves, nothing due) it sleeps until the
// next event or the next thing due, and the steps of the time it slept are run when it wakes.
#include <SDL.h>
#include "engine/number_text.h"

#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>

#include "art/sprite_catalog.h"
#include "engine/log.h"
#include "platform/game_world.h"
#include "platform/input_router.h"
#include "platform/key_bindings.h"
#include "platform/link_opener.h"
#include "platform/raise_request.h"
#include "platform/render/draw_list.h"
#include "platform/render/first_screen_file.h"
#include "platform/render/offscreen.h"
#include "platform/render/parallel.h"
#include "platform/render/renderer.h"
#include "platform/run_windowed.h"
#include "platform/sdl/controller_mappings.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/window_icon.h"
#include "replay/recorder.h"
#include "replay/replay_library.h"
#include "replay/replays_screen.h"
#include "replay/viewer.h"
#include "services/service_backends.h"
#include "ui/toast.h"

namespace platform {

namespace {

// After a stall (a dragged window, a suspended machine) the game goes on from where it was instead
// of racing through the missed time.
constexpr int64_t kMaxCatchUpMicros = 250000;
// After this many frames without a change the loop wakes every kIdleFrames frames, or at any event;
// when the world has nothing due it rests until its next event, at most kMaxRestMicros (a look now
// and then, so that something forgetting to ask for its wake-up shows late instead of never; SDL's
// own wait wakes as often).
constexpr long kQuietFrames = 30;
constexpr int kIdleFrames = 4;
constexpr int64_t kMaxRestMicros = 3000000;
// First screens kept for this many window sizes (each is a screen's worth of pictures, up to 20 MB).
constexpr size_t kKeptFirstScreens = 3;
// Pushed by other threads to wake a resting loop for their answers.
constexpr Uint32 kWakeEvent = SDL_USEREVENT;

int64_t nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class WindowedGame {
 public:
  explicit WindowedGame(const WindowOptions& o) : opt_(o) {}
  ~WindowedGame();
  int run();

 private:
  bool openWindow();
  void toggleFullscreen();
  void makeWorld();
  void makeReplayWorld();
  // From the replays screen to the viewer and, when it closes, back to that screen in a new world.
  void startWatching();
  void stopWatching();
  void wakeOnAnswers();
  void afterFirstFrame();
  void handle(const SDL_Event& e);
  void updateScreen();
  bool drawIfChanged();
  void setPaused();
  void runDueSteps();
  void sleepUntilDue();
  std::string firstScreenPath() const { return render::firstScreenPath(cacheDir(), opt_.width, opt_.height); }

  WindowOptions opt_;
  int64_t startedAt_ = nowMicros();
  SDL_Window* win_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  render::Renderer renderer_;
  render::DrawList list_;
  std::unique_ptr<MixerAudio> audio_;
  std::unique_ptr<eng::World> world_;
  std::unique_ptr<replay::Recorder> recorder_;
  // Watching a replay: the viewer remakes world_ to seek; the window's keys are its own.
  std::optional<replay::Replay> replay_;
  std::string replayRefused_;
  std::unique_ptr<replay::Viewer> viewer_;
  eng::Input viewerKeys_;
  std::string watchAsked_;        // a replay the game asked to watch, taken up after the frame
  bool watchedFromGame_ = false;  // the viewer goes back to the replays screen instead of quitting
  bool backFromReplay_ = false;
  bool remadeWorld_ = false;  // a game world was made before in this process
  bool padsOpen_ = false;
  int boundVersion_ = 0;  // the key map's version the keyboard is bound by
  ServiceBackendsFactory gameServices_;
  std::unique_ptr<InputRouter> router_;
  std::unique_ptr<SdlInput> input_;
  ScreenMap map_;
  render::Viewport lastView_;
  int lastPw_ = 0, lastPh_ = 0;
  uint64_t lastHash_ = 0;
  bool mustDraw_ = true;
  bool hidden_ = false, focusLost_ = false, paused_ = false;
  bool quit_ = false, quitNoticed_ = false;
  bool fullscreen_ = false;
  SDL_Rect windowedAt_{0, 0, 0, 0};  // the window before a full screen of our own
  long steps_ = 0;
  long draws_ = 0, statsSteps_ = 0;
  long quietFrames_ = 0;
  int64_t statsFrom_ = 0;
  int64_t last_ = 0, acc_ = 0;
  int64_t restedFor_ = 0;  // how long the last sleep was meant to be: not a stall
  bool woken_ = false;
  SDL_Event wakeEvent_{};
  std::string dataDir_;
  uint64_t stamp_ = render::buildStamp();
  bool firstScreenLoaded_ = false;
  bool secondGame_ = false;  // another game holds the data folder: this one saves nothing
  bool trimAfterDraw_ = false;
  std::string drawnScene_;
  std::thread saver_, warmer_;
  std::unique_ptr<LinkOpener> links_;
};

WindowedGame::~WindowedGame() {
  if (world_) world_->inbox->setWaker(nullptr);
  if (saver_.joinable()) saver_.join();
  if (warmer_.joinable()) warmer_.join();
  // The world's voices stop through the audio backend, so the world goes first (its recorder before it).
  recorder_.reset();
  viewer_.reset();
  world_.reset();
  input_.reset();
  audio_.reset();
  presenter_.reset();
  if (win_) SDL_DestroyWindow(win_);
  SDL_Quit();
}

bool WindowedGame::openWindow() {
  // Straight to the X server's shared memory: a GL texture would cost more than it saves here.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Quarrow");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quarrow: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  win_ = SDL_CreateWindow("Quarrow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt_.width, opt_.height,
                          flags);
  if (!win_) {
    std::fprintf(stderr, "quarrow: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(win_, 180, 320);
  presenter_ = std::make_unique<Presenter>(win_);
  if (opt_.fullscreen) toggleFullscreen();
  presenter_->refreshSize();
  return true;
}

// With a window manager, SDL's full screen; without one nobody would carry that out, so the window
// itself is made as large as its display and put back afterwards.
void WindowedGame::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (presenter_->windowManaged()) {
    SDL_SetWindowFullscreen(win_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (fullscreen_) {
    SDL_GetWindowPosition(win_, &windowedAt_.x, &windowedAt_.y);
    SDL_GetWindowSize(win_, &windowedAt_.w, &windowedAt_.h);
    SDL_Rect b{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win_)), &b) == 0 && b.w > 0 && b.h > 0) {
      SDL_SetWindowBordered(win_, SDL_FALSE);
      SDL_SetWindowPosition(win_, b.x, b.y);
      SDL_SetWindowSize(win_, b.w, b.h);
    }
  } else if (windowedAt_.w > 0) {
    SDL_SetWindowSize(win_, windowedAt_.w, windowedAt_.h);
    SDL_SetWindowPosition(win_, windowedAt_.x, windowedAt_.y);
    SDL_SetWindowBordered(win_, SDL_TRUE);
  }
  presenter_->refreshSize();
  mustDraw_ = true;
}

void WindowedGame::makeReplayWorld() {
  if (!audio_) audio_ = std::make_unique<MixerAudio>();
  if (!links_) links_ = std::make_unique<LinkOpener>(opt_.storePage);
  // The replay's world saves nothing and takes no data folder; its services only play back.
  gameServices_ = serviceBackendsFactory();
  const replay::Replay& r = *replay_;
  setServiceBackendsFactory(replay::playbackServices(r));
  auto make = [this, w = r.screenWidth, h = r.screenHeight] {
    WorldOptions wo;
    wo.screenWidth = w;
    wo.screenHeight = h;
    // Fresh each time: a seek makes the world again, and the single components go with the old one.
    auto world = makeFreshGameWorld(wo);
    world->audio = audio_.get();
    world->app.quit = [this] { quit_ = true; };
    render::installFrameReader(*world);
    return world;
  };
  viewer_ = std::make_unique<replay::Viewer>(std::move(*replay_), world_, make);
  if (!viewer_->ok()) eng::Warn("replay: " + viewer_->why());
  router_ = std::make_unique<InputRouter>(viewerKeys_);
  input_ = std::make_unique<SdlInput>(*router_, loadKeyActions(), viewerKeys_);
  steps_ = 0;
}

void WindowedGame::makeWorld() {
  if (replay_) {
    makeReplayWorld();
    return;
  }
  WorldOptions wo;
  wo.dataDir = dataDir_;
  wo.seed = opt_.seed;
  wo.devKeys = opt_.devKeys;
  // The window's size as asked; the real one is set once the window is open (updateScreen).
  wo.screenWidth = opt_.width;
  wo.screenHeight = opt_.height;
  // A world made again (back from watching a replay) forgets the single components of the last one.
  world_ = remadeWorld_ ? makeFreshGameWorld(wo) : makeGameWorld(wo);
  remadeWorld_ = true;
  ::mkdir((dataDir_ + "/cache").c_str(), 0700);
  eng::World& w = *world_;
  if (w.prefs && w.prefs->folderInUse()) {
    // The player most likely lost sight of the first window: that one is where progress is saved.
    secondGame_ = true;
    if (askToRaise(w.prefs->folderHolder()))
      eng::Warn("the game already open on " + dataDir_ + " was brought forward");
  }
  if (!audio_) audio_ = std::make_unique<MixerAudio>();
  w.audio = audio_.get();
  if (!links_) links_ = std::make_unique<LinkOpener>(opt_.storePage);
  w.app.exportFolder = downloadsFolder();
  w.app.watchReplay = [this](const std::string& file) { watchAsked_ = file; };
  w.app.openURL = [this](const std::string& url) { links_->open(url); };
  // A desktop has no task to send to the back: leaving the game from its menu ends it.
  w.app.quit = [this] { quit_ = true; };
  render::installFrameReader(w);
  // Every game is kept as a replay, unless another window holds the folder (nothing is saved here).
  if (!secondGame_ && !dataDir_.empty()) {
    replay::RecorderOptions ro;
    ro.wallClock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    recorder_ = std::make_unique<replay::Recorder>(w, dataDir_ + "/replays", ro);
  }
  router_ = std::make_unique<InputRouter>(w.input);
  // The settings file's keys, and over them the player's own from the settings panel.
  const std::vector<KeyAction> base = loadKeyActions();
  w.input.setBindings(eng::withPlayerKeys(*w.prefs, base), base);
  input_ = std::make_unique<SdlInput>(*router_, w.input.bindings(), w.input);
  boundVersion_ = w.input.bindingsVersion();
  if (const std::optional<int> index = wholeNumber<int>(opt_.startScene))
    w.LoadScene(*index);
  else
    w.LoadScene(opt_.startScene);
  // The load happens at the end of the first frame, the scene's Start in the second.
  w.step();
  w.step();
  steps_ = 2;
  if (!replayRefused_.empty()) showToast("REPLAY NOT PLAYED: " + replayRefused_);
  replayRefused_.clear();
}

void WindowedGame::wakeOnAnswers() {
  // Answers of the services' threads wake a resting loop.
  world_->inbox->setWaker([] {
    SDL_Event ev{};
    ev.type = kWakeEvent;
    SDL_PushEvent(&ev);
  });
}

void WindowedGame::startWatching() {
  const std::string file = std::move(watchAsked_);
  watchAsked_.clear();
  std::string why;
  auto r = replay::readFile(file, why);
  if (r) why = replay::refusal(*r);
  if (!why.empty()) {
    eng::Warn("replay " + file + " not played: " + why);
    showToast("NOT PLAYED: " + why);
    return;
  }
  // The game world goes (everything of it is saved: the replays screen holds nothing else).
  world_->inbox->setWaker(nullptr);
  recorder_.reset();
  if (world_->prefs) world_->prefs->Save();
  input_.reset();
  router_.reset();
  world_.reset();
  replay_ = std::move(r);
  watchedFromGame_ = true;
  eng::Log("watching the replay " + file);
  makeReplayWorld();
  if (padsOpen_) input_->openPads();
  mustDraw_ = true;
  quietFrames_ = 0;
}

void WindowedGame::stopWatching() {
  backFromReplay_ = false;
  watchedFromGame_ = false;
  input_.reset();
  router_.reset();
  viewer_.reset();
  world_.reset();
  replay_.reset();
  setServiceBackendsFactory(gameServices_);
  opt_.startScene = "Replays";
  makeWorld();
  eng::Log("back from the replay to the replays screen");
  wakeOnAnswers();
  if (padsOpen_) input_->openPads();
  mustDraw_ = true;
  quietFrames_ = 0;
}

// What can wait until the first frame is on screen.
void WindowedGame::afterFirstFrame() {
  setWindowIcon(win_);
  if (secondGame_) {
    SDL_SetWindowTitle(win_, "Quarrow (already open: not saving)");
    showToast("QUARROW IS ALREADY OPEN. NOTHING IN THIS WINDOW IS SAVED.");
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    // The mappings the game comes with, then the player's own, which win for the same pad.
    loadControllerMappings(dataRoot() + "/assets/gamecontrollerdb.txt");
    loadControllerMappings(userFolder("XDG_CONFIG_HOME", ".config") + "/gamecontrollerdb.txt");
    input_->openPads();
    padsOpen_ = true;
  } else
    eng::Log(std::string("no gamepads: ") + SDL_GetError());
  audio_->open();
}

// The game's screen is the letterboxed viewport: its size in pixels is what the game is told, and
// what touches are measured in.
void WindowedGame::updateScreen() {
  int pw = 0, ph = 0;
  presenter_->pixelSize(pw, ph);
  render::Viewport v = render::fitViewport(render::layoutOf(*world_), pw, ph);
  map_.pixelsPerPoint = presenter_->pixelsPerPoint();
  map_.viewX = v.x;
  map_.viewY = v.y;
  map_.viewWidth = v.width;
  map_.viewHeight = v.height;
  // A replay keeps the screen it was recorded on: its touches are measured there.
  if (!viewer_) {
    world_->screenWidth = std::max(1, static_cast<int>(std::lround(v.width)));
    world_->screenHeight = std::max(1, static_cast<int>(std::lround(v.height)));
  }
  if (v.scale != lastView_.scale) trimAfterDraw_ = true;
  if (pw != lastPw_ || ph != lastPh_ || v.scale != lastView_.scale || v.x != lastView_.x ||
      v.y != lastView_.y)
    mustDraw_ = true;
  lastPw_ = pw;
  lastPh_ = ph;
  lastView_ = v;
}

bool WindowedGame::drawIfChanged() {
  if (hidden_) return false;
  render::collectDrawList(*world_, list_);
  if (!mustDraw_ && list_.hash == lastHash_) return false;
  cairo_surface_t* target = presenter_->begin();
  if (!target) return false;
  cairo_t* cr = cairo_create(target);
  // Only what changed is drawn again, unless the window's picture may have been lost.
  // The window as it really is, which may be smaller than the picture SDL gives to draw into.
  const int pw = std::min(lastPw_, cairo_image_surface_get_width(target));
  const int ph = std::min(lastPh_, cairo_image_surface_get_height(target));
  std::vector<render::PixelRect> changed =
      renderer_.draw(cr, pw, ph, render::layoutOf(*world_), list_, !mustDraw_ && !presenter_->fresh());
  cairo_destroy(cr);
  if (!changed.empty()) presenter_->present(changed);
  lastHash_ = list_.hash;
  mustDraw_ = false;
  // A new scale or a new scene has let go of a screen's worth of pictures: the heap gives the pages
  // back instead of keeping them for a peak that has passed.
  if (world_->sceneName() != drawnScene_) {
    drawnScene_ = world_->sceneName();
    trimAfterDraw_ = true;
  }
  if (trimAfterDraw_) {
    trimAfterDraw_ = false;
    malloc_trim(0);
  }
  return !changed.empty();
}

void WindowedGame::setPaused() {
  bool p = hidden_ || focusLost_;
  if (viewer_) {
    // The recorded game is not told: its pauses are in the recording. The viewer stops instead.
    if (p) viewer_->setPaused(true);
    return;
  }
  // Going out of sight is told again even while already paused by a lost focus: a battle round
  // counts only that as leaving.
  if (p == paused_ && hidden_ == world_->appHidden) return;
  paused_ = p;
  world_->appHidden = hidden_;
  if (p) router_->releaseAll();
  world_->notifyPause(p);
}

void WindowedGame::handle(const SDL_Event& e) {
  quietFrames_ = 0;
  switch (e.type) {
    case kWakeEvent:
      return;
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      presenter_->refreshSize();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focusLost_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focusLost_ = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          hidden_ = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          hidden_ = false;
          mustDraw_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          mustDraw_ = true;
          break;
        default:
          break;
      }
      setPaused();
      return;
    case SDL_DROPFILE: {
      // A replay file dropped on the window joins the replays (the viewer's world keeps none).
      const std::string file = e.drop.file ? e.drop.file : "";
      SDL_free(e.drop.file);
      if (viewer_)
        eng::Warn("a file dropped while a replay plays is not taken: " + file);
      else if (!file.empty())
        replay::importDropped(*world_, file);
      return;
    }
    case SDL_KEYDOWN:
      if (input_->isFullscreenKey(e.key.keysym.sym) && !e.key.repeat) {
        toggleFullscreen();
        return;
      }
      break;
    default:
      break;
  }
  int ww = 0, wh = 0;
  SDL_GetWindowSize(win_, &ww, &wh);
  input_->handle(e, map_, ww, wh);
}

// Runs the steps that real time calls for since the last call. A stall (a dragged window, a
// suspended machine) is not raced through; the time of a rest that was planned is.
void WindowedGame::runDueSteps() {
  const int64_t now = nowMicros();
  acc_ = std::min(acc_ + (now - last_), kMaxCatchUpMicros + restedFor_);
  last_ = now;
  const bool rested = restedFor_ > 0;
  restedFor_ = 0;
  const bool smoke = opt_.smokeFrames > 0;
  bool askSize = false;
  // A replay's viewer may make its world again (a seek): the world is asked for at every step.
  while (acc_ >= world_->deltaMicros() && !quit_ && !backFromReplay_ && watchAsked_.empty() &&
         !(smoke && steps_ >= opt_.smokeFrames)) {
    if (viewer_) {
      viewerKeys_.snapshot();
      viewer_->tick(viewerKeys_);
      if (viewer_->quitAsked()) (watchedFromGame_ ? backFromReplay_ : quit_) = true;
    } else {
      world_->step();
      if (world_->input.bindingsVersion() != boundVersion_) {
        // A key changed in the settings: nothing bound the old way stays held.
        router_->releaseAll();
        input_->bind(world_->input.bindings(), world_->input);
        boundVersion_ = world_->input.bindingsVersion();
      }
    }
    audio_->poll();
    acc_ -= world_->deltaMicros();
    ++steps_;
    if (steps_ % 60 == 0) askSize = true;
    if (world_->quitRequested()) quit_ = true;
  }
  // Now and then the window's size is asked again, whatever SDL has said about it: once a batch,
  // since each asking is a round trip to the X server, and not after a rest, which any change of the
  // window's size would have ended with its event.
  if (askSize && !rested) presenter_->refreshSize();
}

// Sleeps until the next step is due; input waits in SDL's queue until then. A screen that has stood
// still for a while is looked at every fourth frame (the steps still all run, together), or, when
// nothing in the world is due, at its next due time or event; any event wakes the loop at once.
void WindowedGame::sleepUntilDue() {
  eng::World& w = *world_;
  const int64_t dt = w.deltaMicros();
  // A replay being watched plays on whatever its game is doing: the viewer never rests.
  const bool quiet = quietFrames_ >= kQuietFrames && opt_.smokeFrames <= 0 && !viewer_;
  int64_t frames = 1;
  if (quiet) {
    // Steps until the one whose clock reaches what is due next.
    const int64_t due = w.nextWakeMicros();
    const int64_t untilDue = due == INT64_MAX ? INT64_MAX : (due - w.nowMicros() + dt - 1) / dt;
    frames = std::max<int64_t>(kIdleFrames, std::min<int64_t>(untilDue, kMaxRestMicros / dt));
  }
  // SDL polls instead of sleeping while gamepads are open or no window shows: there plain sleeps of
  // at most a few frames, so that a pad's press or the window's return is seen soon.
  const bool canWait = quiet && !hidden_ && !input_->hasPads();
  if (!canWait) frames = std::min<int64_t>(frames, kIdleFrames);
  const int64_t wait = dt * frames - acc_ - (nowMicros() - last_);
  if (wait <= 0) return;
  const Uint32 ms = static_cast<Uint32>((wait + 999) / 1000);
  if (frames > kIdleFrames) restedFor_ = wait;
  if (canWait) {
    if (SDL_WaitEventTimeout(&wakeEvent_, static_cast<int>(ms))) woken_ = true;
  } else {
    SDL_Delay(ms);
  }
}

int WindowedGame::run() {
  // QUARROW_TIMING=1: when each step of the start was done, and frames drawn every 5 s.
  const bool timing = std::getenv("QUARROW_TIMING") != nullptr;
  auto mark = [&](const char* what) {
    if (timing)
      std::fprintf(stderr, "quarrow: %s after %.1f ms\n", what, (nowMicros() - startedAt_) / 1000.0);
  };
  // The first screen is drawn while the window opens. Its pictures come from the file a last start
  // kept, or else are drawn on several threads: then the sprite catalog (which measures text, so loads
  // the fonts) is built on one thread and the drawing threads get their fonts on another, while the
  // world and its first scene are made on a third and SDL connects here.
  dataDir_ = opt_.dataDir.empty() ? defaultDataDir() : opt_.dataDir;
  if (!opt_.replayFile.empty()) {
    std::string why;
    if (auto r = replay::readFile(opt_.replayFile, why); !r)
      replayRefused_ = why;
    else if (std::string no = replay::refusal(*r); !no.empty())
      replayRefused_ = no;
    else
      replay_ = std::move(r);
    if (!replayRefused_.empty())
      std::fprintf(stderr, "quarrow: replay not played: %s\n", replayRefused_.c_str());
    if (replay_) {
      // The window opens at the size the game was recorded on.
      opt_.width = replay_->screenWidth;
      opt_.height = replay_->screenHeight;
    }
  }
  struct stat kept {};
  const bool haveKept = ::stat(firstScreenPath().c_str(), &kept) == 0;
  std::thread warmFonts, warmWorkers;
  if (!haveKept) {
    warmFonts = std::thread([] { art::knownSpriteNames(); });
    warmWorkers = std::thread([] { render::warmWorkers(); });
  }
  std::thread drawAhead([this, &mark] {
    makeWorld();
    mark("world");
    // Pictures kept from the last start of this build, if it began on the same screen.
    const render::Viewport v =
        render::fitViewport(render::layoutOf(*world_), world_->screenWidth, world_->screenHeight);
    firstScreenLoaded_ =
        render::loadFirstScreen(firstScreenPath(), stamp_, world_->sceneName(), v.scale, renderer_);
    mark(firstScreenLoaded_ ? "kept pictures" : "no kept pictures");
    render::collectDrawList(*world_, list_);
    renderer_.prepare(world_->screenWidth, world_->screenHeight, render::layoutOf(*world_), list_);
  });
  bool opened = openWindow();
  mark("window");
  drawAhead.join();
  if (warmFonts.joinable()) warmFonts.join();
  if (warmWorkers.joinable()) warmWorkers.join();
  mark("pictures");
  if (!opened) return 1;
  updateScreen();
  drawIfChanged();
  mark("first frame");
  if (!firstScreenLoaded_) {
    // Kept for the next start, written beside the game.
    const render::Viewport v = lastView_;
    auto screen = std::make_shared<render::FirstScreen>(stamp_, world_->sceneName(), v.scale, renderer_);
    saver_ = std::thread([screen, path = firstScreenPath()] {
      if (screen->write(path)) render::forgetOldFirstScreens(cacheDir(), kKeptFirstScreens);
    });
  }
  afterFirstFrame();
  // Ready for the next screens: the catalog and the drawing threads' fonts.
  if (haveKept)
    warmer_ = std::thread([] {
      art::knownSpriteNames();
      render::warmWorkers();
    });

  wakeOnAnswers();
  last_ = nowMicros();
  statsFrom_ = last_;
  while (!quit_) {
    // What woke a rest comes after the steps of the time slept, as it would have without the rest.
    if (woken_) {
      woken_ = false;
      runDueSteps();
      handle(wakeEvent_);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_) break;
    links_->showFailures();
    if (takeRaiseRequest()) {
      // A second game was started on this data folder.
      if (SDL_GetWindowFlags(win_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(win_);
      SDL_RaiseWindow(win_);
    }
    const int64_t now = nowMicros();
    long stepsBefore = steps_;
    runDueSteps();
    if (!watchAsked_.empty()) startWatching();
    if (backFromReplay_) stopWatching();
    const bool smoke = opt_.smokeFrames > 0;
    if (steps_ > stepsBefore || mustDraw_) {
      updateScreen();
      if (drawIfChanged()) {
        ++draws_;
        quietFrames_ = 0;
      } else {
        quietFrames_ += steps_ - stepsBefore;
      }
    }
    if (timing && now - statsFrom_ >= 5000000) {
      std::fprintf(stderr, "quarrow: last 5 s: %ld steps, %ld frames drawn\n", steps_ - statsSteps_, draws_);
      statsFrom_ = now;
      statsSteps_ = steps_;
      draws_ = 0;
    }
    if (smoke && steps_ >= opt_.smokeFrames) {
      mustDraw_ = true;
      hidden_ = false;
      drawIfChanged();
      if (!opt_.smokeScreenshot.empty() && !presenter_->writePng(opt_.smokeScreenshot))
        eng::Warn("could not write " + opt_.smokeScreenshot);
      quit_ = true;
      break;
    }
    sleepUntilDue();
  }
  if (!quitNoticed_) {
    quitNoticed_ = true;
    world_->notifyQuit();
  }
  if (world_->prefs) world_->prefs->Save();
  return 0;
}

}  // namespace

int runWindowed(const WindowOptions& o) {
  listenForRaise();  // before the data folder is taken
  // Pictures and sounds of a few MB come and go: each gets a mapping of its own, given back when it
  // is freed, and the worker threads share a few heaps instead of keeping one each.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 4);
  WindowedGame game(o);
  return game.run();
}

}  // namespace platform

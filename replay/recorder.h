#pragma once
// Records every game the world plays: from the frame a mode's scene loads, what came in from outside
// with its frame (replay_file.h), until the game's result stands; the next game in the same scene
// keeps the scene's start and marks where it began. Written when a game ends, when the app goes to
// the background (the game so far) and at quit or when the scene is left before the end.
#include <functional>
#include <optional>
#include <string>

#include "engine/world.h"
#include "replay/replay_file.h"
#include "replay/replay_library.h"

class PlayCore;

namespace replay {

struct RecorderOptions {
  // Seconds since 1970 for the list's date (the platform's; none: 0).
  std::function<int64_t()> wallClock;
  // Each replay as written (tests, the bench).
  std::function<void(const Replay&)> written;
  bool writeFiles = true;
};

class Recorder : public RoomTapSink, public ServiceTapSink {
 public:
  Recorder(eng::World& w, std::string folder, RecorderOptions o = {});
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  bool recording() const { return visit_.has_value(); }
  Library& library() { return library_; }
  // What the recorder would write now for the game under way (tests).
  std::optional<Replay> current() const;

  void roomEvent(const RoomRecord& r) override;
  void serviceAnswer(const ServiceRecord& r) override;

 private:
  struct Visit {
    Replay head;
    uint64_t base = 0;  // the world's frame count when the scene loaded
    std::vector<Event> events;
    bool overlay = false, advert = false;
    int width = 0, height = 0;
    bool over = false;  // this game's result stands
    bool full = false;  // past the bounds: nothing more is kept
    std::string id;     // this game's file
    int level = 0;
    eng::Ref<PlayCore> core;  // the mode's controller, found once: a search of the scene each frame costs
  };
  uint32_t frameNow() const;
  uint32_t framesDone() const;
  void sceneLeaving();
  void sceneLoading(const std::string& name);
  void frame();
  PlayCore* core();
  void beginGame(uint32_t start);
  void push(Event e);
  Replay make(uint32_t end, const std::string& result) const;
  void write(const Replay& r);

  eng::World& w_;
  Library library_;
  RecorderOptions o_;
  std::optional<Visit> visit_;
};

}  // namespace replay

#pragma once
// Plays a replay in a world of its own: the world made as the recorded one was (screen, developer
// keys, scripted services around a room that only plays back), the shared state, the preferences
// (in memory: a replay never writes the player's), the generator and the clock restored, the
// scene loaded, and each frame fed what came in before it in the recorded game.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/world.h"
#include "replay/replay_file.h"
#include "services/service_backends.h"

namespace replay {

// Why this build will not play the replay (other rules), or empty.
std::string refusal(const Replay& r);
// The services of a replay's world: the same stand-ins as the recorded game had (the desktop's own adverts
// and sandbox store, or the scripted ones, whose answers the replay gives), around scripted games and a room
// that only plays back. A file that does not say (the first format) gets the scripted set.
ServiceBackends playbackServiceBackends(const ServicesUsed& u);
// The factory to set before making a replay's world.
ServiceBackendsFactory playbackServices(const Replay& r);

class Playback {
 public:
  // `w` is a fresh world made with playbackServices(r); check ok() after.
  Playback(eng::World& w, Replay r);
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  const Replay& replay() const { return r_; }
  // Frames played since the scene's start.
  uint32_t frame() const { return frame_; }
  bool done() const { return !ok() || frame_ >= r_.end || left_.has_value(); }
  // One frame: this frame's recorded events, then the world's step.
  void step();
  // The final state (finalState), with "frames" and "matches" (the play is the recorded one).
  nlohmann::json result();
  // The input the recorded player held at the last frame (the viewer's drawn controls).
  const eng::Input& input() const { return w_.input; }

 private:
  eng::World& w_;
  Replay r_;
  std::string why_;
  uint32_t frame_ = 0;
  size_t next_ = 0;
  std::optional<nlohmann::json> left_;  // the state as the scene was left
  void startServices();
};

}  // namespace replay

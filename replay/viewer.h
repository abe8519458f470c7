#pragma once
// Watching a replay in the window: its own world (remade to seek back: the game re-run from the start,
// fast, with nothing drawn), paused or at 0.5x to 8x, a frame at a time, and over it a strip that says
// where the replay is and shows the recorded player's keys as they are pressed. The window's own keys
// drive the viewer; the replayed game hears only its recording.
#include <functional>
#include <memory>
#include <string>

#include "engine/input.h"
#include "engine/world.h"
#include "replay/playback.h"

namespace replay {

class Viewer {
 public:
  using Factory = std::function<std::unique_ptr<eng::World>()>;
  static constexpr float kSpeeds[] = {0.5f, 1, 2, 4, 8};

  // `slot` is the window's world: the viewer fills it from `make` (each time it starts again).
  Viewer(Replay r, std::unique_ptr<eng::World>& slot, Factory make);
  ~Viewer();
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

  // One 60 Hz step of the window, with its keys this frame.
  void tick(const eng::Input& keys);
  void setSpeed(float s);
  void setPaused(bool p) { paused_ = p; }
  bool paused() const { return paused_; }
  float speed() const { return kSpeeds[speed_]; }
  // Runs from the start (quickly, nothing drawn) to that frame.
  void seek(uint32_t frame);
  void stepFrame();
  uint32_t frame() const { return play_ ? play_->frame() : 0; }
  uint32_t end() const { return r_.end; }
  bool atEnd() const { return !play_ || play_->done(); }
  bool quitAsked() const { return quit_; }
  // What the strip shows (tests).
  std::string status() const;
  std::string keysShown() const;

 private:
  void start();
  void showHud();

  Replay r_;
  std::unique_ptr<eng::World>& slot_;
  Factory make_;
  std::unique_ptr<Playback> play_;
  std::string why_;
  size_t speed_ = 1;
  bool paused_ = false;
  bool quit_ = false;
  float due_ = 0;
};

}  // namespace replay

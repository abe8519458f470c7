#pragma once
// Calls that other threads hand to the game: posted from any thread, run on the main thread at the
// start of the next frame, in the order they were posted. A worker that starts something whose
// answer will come through the inbox counts it with begin() and end(), so that the harness can wait
// for every answer before a frame and keep a run repeatable.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class Inbox {
 public:
  // Any thread.
  void post(std::function<void()> f);
  void begin();
  // After the answer's post().
  void end();
  // Main thread: runs what was posted so far (a call posted meanwhile waits for the next frame).
  void deliver();
  // Blocks until nothing begun is still out, at most `seconds` of real time; false if some is.
  bool waitSettled(double seconds);
  int outstanding() const;
  bool pending() const;
  // Called on the posting thread after each post, so that a window resting until its next event
  // wakes for the answer. Any thread may post meanwhile; the waker must be safe to call from it.
  void setWaker(std::function<void()> waker);

 private:
  mutable std::mutex m_;
  std::condition_variable settled_;
  std::vector<std::function<void()>> calls_;
  std::function<void()> waker_;
  int outstanding_ = 0;
};

}  // namespace eng

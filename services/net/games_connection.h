#pragma once
// The game's connection to a games server: one socket on a worker thread of its own, which
// connects, says Hello, pings, and reconnects with back-off when the connection is lost. Every
// answer, notice and change of state reaches the game through the world's inbox, on the main
// thread; nothing here ever blocks a frame.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/inbox.h"
#include "server/protocol/frame.h"

namespace qnet {

struct ConnectionOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  std::string clientName = "quarrow";
  // Waits between attempts after a loss, doubling from the first to the last.
  double firstRetrySeconds = 0.5;
  double lastRetrySeconds = 15;
  double pingSeconds = 15;
  // A server that says nothing (not even to pings) for this long is taken for gone.
  double silenceSeconds = 40;
  // A request (the Hello too) not answered in this long ends the connection, which is tried again.
  double answerSeconds = 5;
};

class GamesConnection {
 public:
  // status and body (after the status byte); a request that could not be sent or whose connection
  // was lost is answered ServerError with an empty body.
  using Answer = std::function<void(qproto::Status status, const std::string& body)>;

  GamesConnection(ConnectionOptions o, std::shared_ptr<eng::Inbox> inbox);
  // Stops the worker and waits for it; answers still out are dropped.
  ~GamesConnection();
  GamesConnection(const GamesConnection&) = delete;
  GamesConnection& operator=(const GamesConnection&) = delete;

  // --- main thread
  // Connected means the Hello was answered. Told through onState, in order with the answers: true
  // when a connection is up, false when it is lost and after every attempt that failed.
  void onState(std::function<void(bool connected)> f) { onState_.push_back(std::move(f)); }
  // A request went unanswered for answerSeconds: told before the answers of ServerError.
  void onNoAnswer(std::function<void()> f) { onNoAnswer_.push_back(std::move(f)); }
  // A notice of the server's own (sequence 0) of this type.
  void onNotice(uint16_t type, std::function<void(const std::string& body)> f) {
    notices_[type] = std::move(f);
  }
  // Sends now if connected; otherwise answers ServerError at the next frame.
  void request(uint16_t type, std::string body, Answer answer);
  // A message the server does not answer (a room message); dropped while not connected.
  void notify(uint16_t type, std::string body);
  // From the worker thread, every `seconds` while connected, a frame of this type with no body (the
  // room's heartbeat); a type of 0 stops it.
  void setBeat(uint16_t type, double seconds);
  bool connected() const { return connected_; }
  const ConnectionOptions& options() const { return options_; }

 private:
  struct Worker;
  void setConnected(bool up) {
    connected_ = up;
    for (auto& f : onState_)
      if (f) f(up);
  }
  void noAnswer() {
    for (auto& f : onNoAnswer_)
      if (f) f();
  }
  void notice(uint16_t type, const std::string& body) {
    auto it = notices_.find(type);
    if (it != notices_.end()) it->second(body);
  }
  ConnectionOptions options_;
  std::shared_ptr<eng::Inbox> inbox_;
  std::shared_ptr<Worker> worker_;
  std::thread thread_;
  bool connected_ = false;  // main thread's view
  std::vector<std::function<void(bool)>> onState_;
  std::vector<std::function<void()>> onNoAnswer_;
  std::map<uint16_t, std::function<void(const std::string&)>> notices_;
  // The main thread's side, kept alive while posted calls may still reach it.
  std::shared_ptr<GamesConnection*> self_;
};

}  // namespace qnet

#pragma once
// One client connection: reads frames, checks each against the limits, hands it to the server's
// dispatch table and writes the answers. A frame that breaks the protocol closes this connection
// (with a Bye notice saying why) and nothing else.
#include <array>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "server/protocol/frame.h"
#include "server/protocol/wire.h"

namespace qsrv {

class Server;

// The account a connection has signed in to. Its id comes from the server's own records, never
// from the client.
struct Account {
  int64_t id = 0;
  std::string name;
};

struct Request {
  uint16_t type = 0;
  uint32_t seq = 0;
  qproto::Reader body;
  uint64_t slot = 0;  // its place in the order of answers (Session)
};

class Session;

// A request answered later, when a store call completes. Its answer still goes out in the order of the
// requests; one that finds its connection gone is dropped.
class Deferred {
 public:
  Deferred() = default;
  void reply(qproto::Status s, const qproto::Writer& body = {});
  void refuse(qproto::Status s, std::string_view why);
  // The connection, while it is open.
  std::shared_ptr<Session> session() const;
  uint16_t type() const { return type_; }

 private:
  friend class Session;
  std::weak_ptr<Session> session_;
  uint64_t slot_ = 0;
  uint16_t type_ = 0;
  uint32_t seq_ = 0;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Server& server, asio::ip::tcp::socket socket, uint64_t id);
  ~Session();

  uint64_t id() const { return id_; }
  const std::string& peer() const { return peer_; }
  const asio::ip::address& address() const { return address_; }
  // The key it is counted under per address; empty until the server admitted it.
  std::string addressKey;
  Server& server() { return server_; }
  bool helloDone() const { return helloDone_; }
  void setHelloDone() { helloDone_ = true; }
  bool isOpen() const { return !closing_ && !closed_; }

  const std::optional<Account>& account() const { return account_; }
  // Leaving an account (none, or another one) first tells the server's sign-out listeners.
  void setAccount(std::optional<Account> a);
  // Failures counted against maxSignInFailures; the one that reaches it closes the connection.
  void countSignInFailure();
  int accountsCreated = 0;

  // The body of a request must have been read whole: otherwise the connection is closed and false
  // returned, and the handler stops.
  bool bodyOk(const Request& r);
  // A reply: the request's type with the reply bit, its sequence, a status byte, then the body.
  void reply(const Request& r, qproto::Status s, const qproto::Writer& body = {});
  // A refused request: the status and a short text for the client's log.
  void refuse(const Request& r, qproto::Status s, std::string_view why);
  // A notice of the server's own (sequence 0).
  void notify(uint16_t type, const qproto::Writer& body);
  // This request is answered later through the handle. Until it is, no further frame of this
  // connection is handled, so that each still sees what the one before it did (a sign-in, say).
  Deferred defer(const Request& r);
  // Sends a Bye notice, lets it go out, then hangs up.
  void close(qproto::ByeReason reason, std::string_view why);

  // What one module keeps per connection (the rooms keep the room a player is in), made on first use.
  // A short list searched in order: a connection holds one or two of these, and a relayed room message
  // asks for one, so hashing the type's name would cost more than the search.
  template <class T>
  T& state() {
    const std::type_index key(typeid(T));
    for (auto& [k, p] : states_)
      if (k == key) return *static_cast<T*>(p.get());
    states_.emplace_back(key, std::make_shared<T>());
    return *static_cast<T*>(states_.back().second.get());
  }

  void start();
  // The server is stopping: no further frame is handled; once the answer in flight (if any) is out,
  // the connection is told Bye.
  void closeWhenAnswered(qproto::ByeReason reason, std::string_view why);
  // Nothing is waiting to be written to the peer.
  bool allSent() const { return out_.empty() && held_.empty() && !writing_; }
  // --- used by Deferred
  void complete(uint64_t slot, std::string frame);
  // Ends at once, without a notice (the server stopping).
  void abort();
  // The server's memory budget has room again: reading goes on if it was waiting for it.
  void resumeReading();
  // What its buffers hold, counted against the server's memory budget.
  size_t buffered() const { return counted_; }

 private:
  void readMore();
  bool mayRead();
  void onRead(size_t n);
  void recount();
  bool takeFrames();
  bool spend(size_t frameBytes);
  void armIdle(std::chrono::milliseconds after);
  void waitIdle();
  void send(std::string frame);
  // Counts bytes waiting for the peer; past the limit the connection is closed and false answered.
  bool budget(size_t bytes);
  // Frames made while handling a request wait for the answers of the requests before it.
  void sendIn(uint64_t slot, std::string frame);
  void flushAnswers();
  void writeNext();
  void finish();

  Server& server_;
  asio::ip::tcp::socket socket_;
  asio::steady_timer idle_;
  uint64_t id_;
  std::string peer_;
  bool helloDone_ = false;
  bool closing_ = false;
  bool closed_ = false;
  bool writing_ = false;
  std::optional<Account> account_;
  int signInFailures_ = 0;
  asio::ip::address address_;
  std::string in_;
  // What one read takes before the rest goes to the server's read buffer: a player's messages are small.
  std::array<char, 256> small_{};
  std::deque<std::string> out_;
  size_t queuedBytes_ = 0;
  size_t counted_ = 0;
  bool reading_ = false;
  bool waitingForRoom_ = false;
  bool bigFrame_ = false;  // a frame larger than smallFrame has its room and is on its way
  double frameTokens_, byteTokens_;
  std::chrono::steady_clock::time_point lastRefill_;
  // The connection is idle past this moment; a frame moves it on without touching the timer, which
  // looks again when it fires.
  std::chrono::steady_clock::time_point idleAt_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> states_;
  // Answers held for order: one entry per request from the first unanswered one on.
  struct Held {
    uint64_t slot = 0;
    bool done = false;
    std::vector<std::string> frames;
  };
  std::deque<Held> held_;
  uint64_t nextSlot_ = 1;
  uint64_t handling_ = 0;  // the slot of the request being handled now, 0 outside a handler
  bool waiting_ = false;   // a deferred answer is outstanding
  uint64_t deferredSlot_ = 0;
  bool inTake_ = false;
  bool readPaused_ = false;
  bool draining_ = false;
  std::string drainWhy_;
};

}  // namespace qsrv

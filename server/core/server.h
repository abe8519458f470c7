#pragma once
// The games server: accepts connections on one io_context (one thread), keeps the sessions, and
// answers each frame from its dispatch table. Modules (accounts, leaderboards, achievements, saved
// games; the battle's rooms) register the message types they answer with handle() when they are
// installed (server/modules.cpp), and may hear of every connection that closes.
#include <array>
#include <asio.hpp>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/core/address_limits.h"
#include "server/core/games_config.h"
#include "server/core/limits.h"
#include "server/core/session.h"
#include "server/store/database.h"
#include "server/store/store_backend.h"

namespace qsrv {

struct Handler {
  const char* name = "";
  // Refused with NotSignedIn (and the connection kept) while the session has no account.
  bool needsSignIn = true;
  std::function<void(Session&, Request&)> fn;
  // For /metrics: requests of this type, and those answered ServerError.
  mutable uint64_t requests = 0, errors = 0;
};

// A node among several (--redis): the address players reach it at, and the backend its rooms' calls
// to the shared quick-match queue run on.
struct NodeOptions {
  std::string address;
  std::function<std::unique_ptr<StoreBackend>(asio::io_context&)> matchBackend;
};

struct ServerStats {
  uint64_t accepted = 0;
  uint64_t refusedFull = 0;
  uint64_t refusedAddress = 0;  // per-address or not-signed-in limits
  uint64_t evicted = 0;         // closed past the sign-in time to make room
  uint64_t closedForProtocol = 0;
  uint64_t frames = 0;
};

class Server {
 public:
  // The embedded store on this SQLite database.
  Server(asio::io_context& io, std::unique_ptr<Database> db, GamesConfig config, Limits limits = {});
  // Any store; `makeBackend` is called once the io_context is known to the server.
  Server(asio::io_context& io, std::function<std::unique_ptr<StoreBackend>(asio::io_context&)> makeBackend,
         GamesConfig config, Limits limits = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // The dispatch table. A type registered twice is a programming fault: it throws at start-up.
  void handle(uint16_t type, Handler h);
  const Handler* handlerFor(uint16_t type) const;
  // Called on the server's thread for every session that ends, signed in or not.
  void onSessionClosed(std::function<void(Session&)> f);
  // Called on the server's thread while a session still holds the account it is leaving (SignOut, or
  // a SignIn to another account), so that nothing it held goes on under the next one.
  void onSignOut(std::function<void(Session&)> f);

  // This server is one node of several: the modules that share state with the others (the rooms)
  // start doing so.
  void startNode(const NodeOptions& o);
  void onNodeStart(std::function<void(const NodeOptions&)> f);

  // Binds and starts accepting; answers the address actually bound (port 0 picks a free one).
  asio::ip::tcp::endpoint listen(const asio::ip::tcp::endpoint& at);
  // Stops accepting and ends every session.
  void stop();
  // The graceful stop: stops accepting, lets the answers in flight go out, tells every client Bye
  // (shutting down) and calls `done` once all is sent or `within` has passed, whichever is first.
  void drain(std::chrono::milliseconds within, std::function<void()> done);
  // Called once a drain has sent everything, before the sessions end: a module says goodbye to what it
  // shares with other nodes and calls `finished`. The drain waits for it, up to its time and 500 ms.
  void onDrain(std::function<void(std::function<void()> finished)> f);
  bool draining() const { return draining_; }

  // A number a module reports in /metrics (the rooms open now, say).
  void gauge(std::string name, std::string help, std::function<double()> read);
  // Everything /metrics shows, in Prometheus's text format.
  std::string metricsText() const;

  asio::io_context& io() { return io_; }
  StoreBackend& storeBackend() { return *backend_; }
  // Answers the request later: `job` runs against the stores (at once for the embedded store, on the
  // pool for a networked one), then `done` on the server's thread, while the connection is open. A job
  // that throws is logged and answered ServerError; nothing it began is taken for done.
  void withStores(Session& s, const Request& r, const char* what, StoreJob job,
                  std::function<void(Session&, Deferred&)> done);
  // The next store call for a request answered later (a read, a check on the server's thread, then the
  // write).
  void continueWithStores(Deferred d, const char* what, StoreJob job,
                          std::function<void(Session&, Deferred&)> done);
  const GamesConfig& config() const { return config_; }
  const Limits& limits() const { return limits_; }
  const ServerStats& stats() const { return stats_; }
  size_t sessionCount() const { return sessions_.size(); }
  // The open sessions signed in to an account (a player may sign in from several devices).
  std::vector<std::shared_ptr<Session>> sessionsOf(int64_t accountId) const;

  // --- used by Session
  void dispatch(Session& s, Request& r);
  void sessionEnded(Session& s);
  void accountEnding(Session& s);
  void signedInChanged(Session& s);
  // The memory budget (Limits::memoryBudget) of every connection's buffers.
  bool roomFor(size_t bytes) const { return buffered_ + bytes <= limits_.memoryBudget; }
  void buffer(std::ptrdiff_t delta);
  size_t buffered() const { return buffered_; }
  // The session reads on once the budget has room (see Session::resumeReading).
  void waitForRoom(std::shared_ptr<Session> s);
  // The one buffer every session reads into (one thread).
  std::vector<char>& readBuffer() { return readBuffer_; }

  // Per address and server-wide allowances of what accounts add (see AddressLimits).
  bool mayCreateAccount(Session& s);
  bool mayAddBytes(Session& s, double bytes);
  void noteProtocolClose() { ++stats_.closedForProtocol; }
  void noteFrame() { ++stats_.frames; }

 private:
  void acceptNext();
  void admit(const std::shared_ptr<Session>& s);
  void resumeWaiting();

  asio::io_context& io_;
  std::unique_ptr<StoreBackend> backend_;
  GamesConfig config_;
  Limits limits_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer acceptRetry_;
  std::unordered_map<uint16_t, Handler> table_;
  std::vector<std::function<void(Session&)>> closedListeners_;
  std::vector<std::function<void(Session&)>> signOutListeners_;
  std::vector<std::function<void(const NodeOptions&)>> nodeListeners_;
  std::unordered_map<uint64_t, std::shared_ptr<Session>> sessions_;
  uint64_t nextSessionId_ = 0;
  AddressLimits addresses_{limits_};
  size_t buffered_ = 0;
  std::deque<std::weak_ptr<Session>> waitingForRoom_;
  bool resumePosted_ = false;
  std::vector<char> readBuffer_ = std::vector<char>(64 * 1024);
  ServerStats stats_;
  bool stopped_ = false;
  bool draining_ = false;
  std::unique_ptr<asio::steady_timer> drainTimer_;
  std::chrono::steady_clock::time_point drainEnd_;
  std::function<void()> drainDone_;
  std::vector<std::function<void(std::function<void()>)>> drainListeners_;
  bool drainAsked_ = false;
  std::shared_ptr<int> drainWaits_ = std::make_shared<int>(0);
  void drainCheck();
  struct Gauge {
    std::string name, help;
    std::function<double()> read;
  };
  std::vector<Gauge> gauges_;
  // Store calls by how long they took (seconds), up to each bound; the last counts them all.
  static constexpr double kLatencyBounds[] = {0.0005, 0.001, 0.005, 0.025, 0.1, 0.5, 2.5};
  std::array<uint64_t, 8> storeLatency_{};
  double storeSeconds_ = 0;
  void noteStoreCall(uint16_t type, double seconds, bool failed);
};

// Every module of the games service, in one place (server/modules.cpp).
void installModules(Server& s);

// Log lines of the server: one line each, to standard error, never a token.
// Each line has a level, written beside its time; lines below the server's level (--log-level,
// info unless set) are not written.
enum class LogLevel { Error, Warn, Info, Debug };
void serverLog(LogLevel level, const std::string& line);
inline void serverLog(const std::string& line) {
  serverLog(LogLevel::Info, line);
}
void setServerLogLevel(LogLevel level);
// A server inside the game keeps its lines off the player's console unless the game's log is verbose.
void setServerLogQuiet(bool quiet);

}  // namespace qsrv

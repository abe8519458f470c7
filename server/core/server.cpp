/*
 * Takes connections from accept to close and routes their frames to handlers by message type.
 * acceptNext makes a Session, admit applies the address limits, and dispatch checks a frame before
 * it calls the handler found in table_. Handlers that need the store go through withStores, whose
 * completion looks the session up again because it may have ended meanwhile. Sessions, counters
 * and the buffer budget are changed here without a lock, so these methods must not run at the same
 * time. drain lets answers go out first and ends in stop.
 */
#include "server/core/server.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>

#include "server/protocol/messages.h"
#include "server/store/sqlite_stores.h"

namespace qsrv {

using qproto::ByeReason;
using qproto::Status;

namespace {

// Eight bytes hold "0x", four digits and the final zero: 258 gives "0x0102".
std::string hex4(uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "0x%04x", v);
  return b;
}

// The connection's own messages: Hello first, then Ping as the heartbeat.
void installConnection(Server& server) {
  server.handle(qproto::msg::Hello,
                {"Hello", false, [](Session& s, Request& r) {
                   uint16_t version = r.body.u16();
                   std::string client = r.body.str(qproto::kClientNameBytes);
                   // Both fields are read before this one check, and neither is used until it has
                   // passed.
                   if (!s.bodyOk(r)) return;
                   if (s.helloDone()) {
                     s.close(ByeReason::ProtocolError, "a second Hello");
                     return;
                   }
                   qproto::Writer w;
                   // The same body goes with both answers, so a client refused for its version
                   // still learns which one is spoken here.
                   w.u16(qproto::kProtocolVersion).u32(qproto::kMaxFrame).str("quarrow-server");
                   if (version != qproto::kProtocolVersion) {
                     s.reply(r, Status::WrongVersion, w);
                     s.close(ByeReason::WrongVersion,
                             "protocol " + std::to_string(version) + " is not spoken here");
                     return;
                   }
                   // From here on dispatch lets the session's other message types through.
                   s.setHelloDone();
                   s.reply(r, Status::Ok, w);
                 }});
  server.handle(qproto::msg::Ping, {"Ping", false, [](Session& s, Request& r) {
                                      if (s.bodyOk(r)) s.reply(r, Status::Ok);
                                    }});
}

}  // namespace

namespace {
// Atomic, so the settings can change while another thread is logging.
std::atomic<bool> logQuiet{false};
std::atomic<LogLevel> logLevel{LogLevel::Info};
}  // namespace

void setServerLogLevel(LogLevel level) {
  logLevel = level;
}

void setServerLogQuiet(bool quiet) {
  logQuiet = quiet;
}

void serverLog(LogLevel level, const std::string& line) {
  if (logQuiet.load(std::memory_order_relaxed) || level > logLevel.load(std::memory_order_relaxed)) return;
  // Indexed by the level's number, so the order must match LogLevel, and the filter above needs
  // the more talkative levels to have the higher numbers.
  static const char* const names[] = {"error", "warn", "info", "debug"};
  std::time_t t = std::time(nullptr);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
  std::fprintf(stderr, "quarrow-server %s %s %s\n", when, names[static_cast<int>(level)], line.c_str());
}

Server::Server(asio::io_context& io, std::unique_ptr<Database> db, GamesConfig config, Limits limits)
    : Server(
          io,
          [&db, &config](asio::io_context&) {
            // The references are good because the other constructor calls this while it
            // initializes, when both parameters still live. It moves the database out, so it can
            // run only once.
            return std::make_unique<InlineBackend>(std::make_unique<SqliteStoreSet>(std::move(db), config));
          },
          config, limits) {}

Server::Server(asio::io_context& io,
               std::function<std::unique_ptr<StoreBackend>(asio::io_context&)> makeBackend,
               GamesConfig config, Limits limits)
    : io_(io),
      backend_(makeBackend(io)),
      config_(std::move(config)),
      limits_(limits),
      acceptor_(io),
      acceptRetry_(io) {
  // handle throws on a type registered twice, and the constructor then fails with it.
  installConnection(*this);
  installModules(*this);
}

Server::~Server() {
  stop();
  // Workers still running write into nothing of ours once stopped: their answers are dropped.
  backend_->stop();
}

void Server::withStores(Session& s, const Request& r, const char* what, StoreJob job,
                        std::function<void(Session&, Deferred&)> done) {
  continueWithStores(s.defer(r), what, std::move(job), std::move(done));
}

// Runs the job on the backend and then done with the session, timing the call from before it is
// queued, so the measured seconds include any wait in line. The Deferred carries what is needed to
// answer later, since the request itself is not kept.
void Server::continueWithStores(Deferred d, const char* what, StoreJob job,
                                std::function<void(Session&, Deferred&)> done) {
  const auto started = std::chrono::steady_clock::now();
  const uint16_t type = d.type();
  backend_->run(std::move(job), [this, d, what, type, started,
                                 done = std::move(done)](const std::string* error) mutable {
    // Noted before the session is looked up, so calls whose peer has left are measured as well.
    noteStoreCall(type, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                  error != nullptr);
    auto session = d.session();
    // Nobody is left to answer, so done is not called; work that must happen anyway belongs in the
    // job.
    if (!session) return;
    if (error) {
      // The details go to the log, while the peer gets a general sentence.
      serverLog(LogLevel::Error, std::string(what) + " failed: " + *error);
      d.refuse(Status::ServerError, "the server could not do that now");
      return;
    }
    // done runs long after dispatch has returned, outside its try block, so an exception needs to
    // be caught here or it would leave the io handler.
    try {
      done(*session, d);
    } catch (const std::exception& e) {
      serverLog(LogLevel::Error, std::string(what) + " failed: " + e.what());
      d.refuse(Status::ServerError, "the server could not do that now");
    }
  });
}

void Server::startNode(const NodeOptions& o) {
  for (auto& f : nodeListeners_) f(o);
}

void Server::onNodeStart(std::function<void(const NodeOptions&)> f) {
  nodeListeners_.push_back(std::move(f));
}

void Server::handle(uint16_t type, Handler h) {
  // dispatch closes a session that sends a type with this bit, so such a handler could never be
  // reached.
  if (type & qproto::kReplyBit) throw std::logic_error("message type " + hex4(type) + " has the reply bit");
  if (!table_.emplace(type, std::move(h)).second)
    throw std::logic_error("message type " + hex4(type) + " is registered twice");
}

const Handler* Server::handlerFor(uint16_t type) const {
  auto it = table_.find(type);
  return it == table_.end() ? nullptr : &it->second;
}

void Server::onSessionClosed(std::function<void(Session&)> f) {
  closedListeners_.push_back(std::move(f));
}

void Server::onSignOut(std::function<void(Session&)> f) {
  signOutListeners_.push_back(std::move(f));
}

asio::ip::tcp::endpoint Server::listen(const asio::ip::tcp::endpoint& at) {
  acceptor_.open(at.protocol());
  acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen(asio::socket_base::max_listen_connections);
  stopped_ = false;
  acceptNext();
  // When asked for port 0 the system picks a free one, and this is how the caller learns it.
  return acceptor_.local_endpoint();
}

void Server::acceptNext() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    // stop and drain close the acceptor, which ends the pending accept here; no new one is
    // started.
    if (stopped_ || draining_) return;
    if (ec) {
      // Out of descriptors and the like: wait a little instead of spinning.
      serverLog(LogLevel::Error, "accept failed: " + ec.message());
      acceptRetry_.expires_after(std::chrono::milliseconds(100));
      acceptRetry_.async_wait([this](const asio::error_code& e) {
        if (!e && !stopped_) acceptNext();
      });
      return;
    }
    ++stats_.accepted;
    auto s = std::make_shared<Session>(*this, std::move(socket), ++nextSessionId_);
    // Listed before it starts, so that sessionEnded and the eviction in admit can find it by id.
    sessions_[s->id()] = s;
    serverLog(LogLevel::Debug, "connection from " + s->peer() + " (session " + std::to_string(s->id()) + ")");
    // The new session is already in the count: with a limit of 4096, the 4097th is the first to be
    // refused.
    if (sessions_.size() > limits_.maxConnections) {
      ++stats_.refusedFull;
      s->start();
      s->close(ByeReason::ServerFull, "the server has too many connections");
    } else {
      admit(s);
    }
    acceptNext();
  });
}

// Asks the address limits for a place and closes the session with the reason if there is none. The
// callback gets an older session that has already left the waiting line, and closes it to make
// room; an id no longer in sessions_ is passed over.
void Server::admit(const std::shared_ptr<Session>& s) {
  std::string why = addresses_.admit(s->id(), s->address(), LimitClock::now(), [this](uint64_t old) {
    auto it = sessions_.find(old);
    if (it == sessions_.end()) return;
    ++stats_.evicted;
    it->second->close(ByeReason::IdleTimeout, "not signed in in time, and its place is wanted");
  });
  s->start();
  if (!why.empty()) {
    ++stats_.refusedAddress;
    s->close(ByeReason::ServerFull, why);
    return;
  }
  // Set only for a session that was counted. A refused one keeps the key empty, so signedInChanged
  // and sessionEnded leave the address counts alone.
  s->addressKey = AddressLimits::keyOf(s->address());
}

void Server::signedInChanged(Session& s) {
  // Waiting is the opposite of having an account, so the account must be set or cleared before
  // this call.
  if (!s.addressKey.empty()) addresses_.setWaiting(s.id(), s.addressKey, !s.account(), LimitClock::now());
}

bool Server::mayCreateAccount(Session& s) {
  // A true answer has already spent one token, so ask once for each account to be made.
  return addresses_.takeAccount(AddressLimits::keyOf(s.address()), addresses_.limited(s.address()),
                                LimitClock::now());
}

bool Server::mayAddBytes(Session& s, double bytes) {
  // True means the bytes are already charged to the address, if it is limited, and to the server.
  return addresses_.takeBytes(AddressLimits::keyOf(s.address()), addresses_.limited(s.address()), bytes,
                              LimitClock::now());
}

void Server::buffer(std::ptrdiff_t delta) {
  // The sum is made in signed numbers because delta may be negative: 1000 held and -300 leave 700.
  // What is added must later be given back in the same amount, or the budget drifts.
  buffered_ = static_cast<size_t>(static_cast<std::ptrdiff_t>(buffered_) + delta);
  if (delta < 0 && !waitingForRoom_.empty() && !resumePosted_ && roomFor(limits_.smallFrame)) {
    resumePosted_ = true;
    // Posted rather than called, so that sessions do not start reading in the middle of the
    // caller's work; resumePosted_ keeps it to one pending run.
    asio::post(io_, [this] { resumeWaiting(); });
  }
}

void Server::waitForRoom(std::shared_ptr<Session> s) {
  // Held weakly, so waiting for room does not keep an ended session alive.
  waitingForRoom_.push_back(s);
}

// First come, first served: each takes its room as it reads on, until the budget is spent again.
void Server::resumeWaiting() {
  resumePosted_ = false;
  // Moved out first, because a session that reads on may run out of room and call waitForRoom
  // again during the loop.
  auto waiting = std::move(waitingForRoom_);
  waitingForRoom_.clear();
  for (size_t i = 0; i < waiting.size(); ++i) {
    if (!roomFor(limits_.smallFrame)) {
      // Those not reached go back in front of any that joined during the loop, which keeps their
      // turn.
      waitingForRoom_.insert(waitingForRoom_.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(i),
                             waiting.end());
      return;
    }
    if (auto s = waiting[i].lock()) s->resumeReading();
  }
}

void Server::stop() {
  // A repeated call with no session left has nothing to do, as when the destructor follows a
  // finished drain.
  if (stopped_ && sessions_.empty()) return;
  stopped_ = true;
  asio::error_code ec;
  acceptor_.close(ec);
  acceptRetry_.cancel();
  // Works on a copy, since a session that ends is erased from sessions_, which would upset a loop
  // over the map itself.
  auto all = sessions_;
  for (auto& [id, s] : all) s->abort();
}

void Server::noteStoreCall(uint16_t type, double seconds, bool failed) {
  size_t i = 0;
  while (i < 7 && seconds > kLatencyBounds[i]) ++i;
  // Buckets are cumulative: a time above the first three bounds but not the fourth adds one to
  // bucket 3 and to all after it. The last bucket therefore counts every call.
  for (; i < storeLatency_.size(); ++i) ++storeLatency_[i];
  storeSeconds_ += seconds;
  if (failed)
    if (auto it = table_.find(type); it != table_.end()) ++it->second.errors;
}

void Server::gauge(std::string name, std::string help, std::function<double()> read) {
  gauges_.push_back({std::move(name), std::move(help), std::move(read)});
}

std::string Server::metricsText() const {
  std::string out;
  auto metric = [&](const std::string& name, const char* kind, const std::string& help) {
    out += "# HELP " + name + " " + help + "\n# TYPE " + name + " " + kind + "\n";
  };
  auto number = [](double v) {
    // 17 significant digits are enough to give back the exact double.
    char b[32];
    std::snprintf(b, sizeof b, "%.17g", v);
    return std::string(b);
  };
  metric("quarrow_connections", "gauge", "open connections");
  out += "quarrow_connections " + std::to_string(sessions_.size()) + "\n";
  metric("quarrow_connections_accepted_total", "counter", "connections accepted");
  out += "quarrow_connections_accepted_total " + std::to_string(stats_.accepted) + "\n";
  metric("quarrow_frames_total", "counter", "frames received");
  out += "quarrow_frames_total " + std::to_string(stats_.frames) + "\n";
  for (const Gauge& g : gauges_) {
    metric(g.name, "gauge", g.help);
    out += g.name + " " + number(g.read()) + "\n";
  }
  metric("quarrow_store_calls_in_flight", "gauge", "store calls queued or running");
  out += "quarrow_store_calls_in_flight " + std::to_string(backend_->inFlight()) + "\n";
  // Sorted by name for a steady order between reads. Handler names must differ, because two types
  // with one name would share a single entry here.
  std::map<std::string, const Handler*> byName;
  for (const auto& [type, h] : table_) byName[h.name] = &h;
  metric("quarrow_requests_total", "counter", "requests by type");
  for (const auto& [name, h] : byName)
    out += "quarrow_requests_total{type=\"" + name + "\"} " + std::to_string(h->requests) + "\n";
  metric("quarrow_request_errors_total", "counter", "requests answered 'could not do that now', by type");
  for (const auto& [name, h] : byName)
    out += "quarrow_request_errors_total{type=\"" + name + "\"} " + std::to_string(h->errors) + "\n";
  metric("quarrow_store_seconds", "histogram", "time from a request's store call to its completion");
  // The stored counts are cumulative already, as the histogram format wants, so they are printed
  // as they are; the entry after the seven bounds is "+Inf".
  for (size_t i = 0; i < storeLatency_.size(); ++i)
    out += "quarrow_store_seconds_bucket{le=\"" + (i < 7 ? number(kLatencyBounds[i]) : std::string("+Inf")) +
           "\"} " + std::to_string(storeLatency_[i]) + "\n";
  out += "quarrow_store_seconds_sum " + number(storeSeconds_) + "\n";
  out += "quarrow_store_seconds_count " + std::to_string(storeLatency_.back()) + "\n";
  return out;
}

void Server::drain(std::chrono::milliseconds within, std::function<void()> done) {
  draining_ = true;
  asio::error_code ec;
  acceptor_.close(ec);
  acceptRetry_.cancel();
  // Loops over a temporary copy, because closing a session may take it out of sessions_.
  for (auto& [id, s] : std::unordered_map<uint64_t, std::shared_ptr<Session>>(sessions_))
    s->closeWhenAnswered(ByeReason::ShuttingDown, "the server is shutting down");
  auto end = std::chrono::steady_clock::now() + within;
  drainTimer_ = std::make_unique<asio::steady_timer>(io_);
  drainEnd_ = end;
  drainDone_ = std::move(done);
  // The first look happens at once, so with nothing left to send and no listeners, done is called
  // before drain returns.
  drainCheck();
}

void Server::onDrain(std::function<void(std::function<void()>)> f) {
  drainListeners_.push_back(std::move(f));
}

// Looks every 20 ms whether everything has gone out; the peers need not hang up first.
void Server::drainCheck() {
  bool allOut = true;
  for (auto& [id, s] : sessions_) allOut = allOut && s->allSent();
  auto now = std::chrono::steady_clock::now();
  // Listeners are asked once, either when all answers are out or when the time is up, whichever
  // comes first.
  if (!drainAsked_ && (allOut || now >= drainEnd_)) {
    drainAsked_ = true;
    for (auto& f : drainListeners_) {
      // Raised before the call, so a listener that finishes at once brings the count back to where
      // it was. Each must call back exactly once.
      ++*drainWaits_;
      // The weak pointer makes a late callback harmless to the count when the server is already
      // gone.
      f([waits = std::weak_ptr<int>(drainWaits_)] {
        if (auto w = waits.lock()) --*w;
      });
    }
  }
  // Listeners get up to 500 ms past the deadline: with 5000 ms to drain, stop comes at about 5.5
  // seconds even if one never calls back.
  if (drainAsked_ && (*drainWaits_ <= 0 || now >= drainEnd_ + std::chrono::milliseconds(500))) {
    stop();
    // Called from a local and followed by a plain return, so nothing of the server is used after
    // the callback.
    if (auto done = std::move(drainDone_)) done();
    return;
  }
  drainTimer_->expires_after(std::chrono::milliseconds(20));
  drainTimer_->async_wait([this](const asio::error_code& e) {
    if (!e) drainCheck();
  });
}

// An account may be signed in on several connections, so all its open ones are returned; the
// shared pointers keep them alive while the caller works with them.
std::vector<std::shared_ptr<Session>> Server::sessionsOf(int64_t accountId) const {
  std::vector<std::shared_ptr<Session>> out;
  for (auto& [id, s] : sessions_)
    if (s->isOpen() && s->account() && s->account()->id == accountId) out.push_back(s);
  return out;
}

// Checks a frame in order: direction, Hello first, known type, signed in. Breaking one of the
// first three closes the connection, while a missing sign-in is only refused and leaves it open.
void Server::dispatch(Session& s, Request& r) {
  if (r.type & qproto::kReplyBit) {
    s.close(ByeReason::ProtocolError, "a client may not send replies");
    return;
  }
  if (!s.helloDone() && r.type != qproto::msg::Hello) {
    s.close(ByeReason::ProtocolError, "the first frame must be Hello");
    return;
  }
  auto it = table_.find(r.type);
  if (it == table_.end()) {
    s.close(ByeReason::ProtocolError, "unknown message type " + hex4(r.type));
    return;
  }
  const Handler& h = it->second;
  if (h.needsSignIn && !s.account()) {
    s.refuse(r, Status::NotSignedIn, "sign in first");
    return;
  }
  // Counted before the call, so a handler that throws appears under both requests and errors;
  // frames turned away above appear under neither.
  ++h.requests;
  try {
    h.fn(s, r);
  } catch (const std::exception& e) {
    ++h.errors;
    serverLog(LogLevel::Error, std::string(h.name) + " failed: " + e.what());
    // The handler may have closed the session before it threw, and then no answer is due.
    if (s.isOpen()) s.refuse(r, Status::ServerError, "the server could not do that now");
  }
}

namespace {
void tell(const std::vector<std::function<void(Session&)>>& listeners, Session& s, const char* what) {
  for (auto& f : listeners) {
    // Caught one by one, so a listener that fails does not keep the later ones from being told.
    try {
      f(s);
    } catch (const std::exception& e) {
      serverLog(LogLevel::Error, std::string("a ") + what + " listener failed: " + e.what());
    }
  }
}
}  // namespace

void Server::sessionEnded(Session& s) {
  // Keeps the session alive while the listeners look at it.
  auto it = sessions_.find(s.id());
  // Already removed, so a second call for the same session neither lowers the address count nor
  // tells the listeners again.
  if (it == sessions_.end()) return;
  std::shared_ptr<Session> keep = it->second;
  // Erased before the listeners run, so sessionsOf no longer returns this session when they ask
  // who is still connected.
  sessions_.erase(it);
  serverLog(LogLevel::Debug, "session " + std::to_string(s.id()) + " ended");
  if (!s.addressKey.empty()) addresses_.closed(s.id(), s.addressKey);
  tell(closedListeners_, s, "close");
}

void Server::accountEnding(Session& s) {
  tell(signOutListeners_, s, "sign-out");
}

}  // namespace qsrv

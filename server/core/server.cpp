#include "server/core/server.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "server/protocol/messages.h"

namespace qsrv {

using qproto::ByeReason;
using qproto::Status;

namespace {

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
                   if (!s.bodyOk(r)) return;
                   if (s.helloDone()) {
                     s.close(ByeReason::ProtocolError, "a second Hello");
                     return;
                   }
                   qproto::Writer w;
                   w.u16(qproto::kProtocolVersion).u32(qproto::kMaxFrame).str("quarrow-server");
                   if (version != qproto::kProtocolVersion) {
                     s.reply(r, Status::WrongVersion, w);
                     s.close(ByeReason::WrongVersion,
                             "protocol " + std::to_string(version) + " is not spoken here");
                     return;
                   }
                   s.setHelloDone();
                   s.reply(r, Status::Ok, w);
                 }});
  server.handle(qproto::msg::Ping, {"Ping", false, [](Session& s, Request& r) {
                                      if (s.bodyOk(r)) s.reply(r, Status::Ok);
                                    }});
}

}  // namespace

namespace {
std::atomic<bool> logQuiet{false};
}  // namespace

void setServerLogQuiet(bool quiet) {
  logQuiet = quiet;
}

void serverLog(const std::string& line) {
  if (logQuiet.load(std::memory_order_relaxed)) return;
  std::time_t t = std::time(nullptr);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
  std::fprintf(stderr, "quarrow-server %s %s\n", when, line.c_str());
}

Server::Server(asio::io_context& io, std::unique_ptr<Database> db, GamesConfig config, Limits limits)
    : io_(io),
      db_(std::move(db)),
      config_(std::move(config)),
      limits_(limits),
      acceptor_(io),
      acceptRetry_(io) {
  installConnection(*this);
  installModules(*this);
}

Server::~Server() {
  stop();
}

void Server::handle(uint16_t type, Handler h) {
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
  return acceptor_.local_endpoint();
}

void Server::acceptNext() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopped_) return;
    if (ec) {
      // Out of descriptors and the like: wait a little instead of spinning.
      serverLog("accept failed: " + ec.message());
      acceptRetry_.expires_after(std::chrono::milliseconds(100));
      acceptRetry_.async_wait([this](const asio::error_code& e) {
        if (!e && !stopped_) acceptNext();
      });
      return;
    }
    ++stats_.accepted;
    auto s = std::make_shared<Session>(*this, std::move(socket), ++nextSessionId_);
    sessions_[s->id()] = s;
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
  s->addressKey = AddressLimits::keyOf(s->address());
}

void Server::signedInChanged(Session& s) {
  if (!s.addressKey.empty()) addresses_.setWaiting(s.id(), s.addressKey, !s.account(), LimitClock::now());
}

bool Server::mayCreateAccount(Session& s) {
  return addresses_.takeAccount(AddressLimits::keyOf(s.address()), addresses_.limited(s.address()),
                                LimitClock::now());
}

bool Server::mayAddBytes(Session& s, double bytes) {
  return addresses_.takeBytes(AddressLimits::keyOf(s.address()), addresses_.limited(s.address()), bytes,
                              LimitClock::now());
}

void Server::buffer(std::ptrdiff_t delta) {
  buffered_ = static_cast<size_t>(static_cast<std::ptrdiff_t>(buffered_) + delta);
  if (delta < 0 && !waitingForRoom_.empty() && !resumePosted_ && roomFor(limits_.smallFrame)) {
    resumePosted_ = true;
    asio::post(io_, [this] { resumeWaiting(); });
  }
}

void Server::waitForRoom(std::shared_ptr<Session> s) {
  waitingForRoom_.push_back(s);
}

// First come, first served: each takes its room as it reads on, until the budget is spent again.
void Server::resumeWaiting() {
  resumePosted_ = false;
  auto waiting = std::move(waitingForRoom_);
  waitingForRoom_.clear();
  for (size_t i = 0; i < waiting.size(); ++i) {
    if (!roomFor(limits_.smallFrame)) {
      waitingForRoom_.insert(waitingForRoom_.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(i),
                             waiting.end());
      return;
    }
    if (auto s = waiting[i].lock()) s->resumeReading();
  }
}

void Server::stop() {
  if (stopped_ && sessions_.empty()) return;
  stopped_ = true;
  asio::error_code ec;
  acceptor_.close(ec);
  acceptRetry_.cancel();
  auto all = sessions_;
  for (auto& [id, s] : all) s->abort();
}

std::vector<std::shared_ptr<Session>> Server::sessionsOf(int64_t accountId) const {
  std::vector<std::shared_ptr<Session>> out;
  for (auto& [id, s] : sessions_)
    if (s->isOpen() && s->account() && s->account()->id == accountId) out.push_back(s);
  return out;
}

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
  try {
    h.fn(s, r);
  } catch (const std::exception& e) {
    serverLog(std::string(h.name) + " failed: " + e.what());
    if (s.isOpen()) s.refuse(r, Status::ServerError, "the server could not do that now");
  }
}

namespace {
void tell(const std::vector<std::function<void(Session&)>>& listeners, Session& s, const char* what) {
  for (auto& f : listeners) {
    try {
      f(s);
    } catch (const std::exception& e) {
      serverLog(std::string("a ") + what + " listener failed: " + e.what());
    }
  }
}
}  // namespace

void Server::sessionEnded(Session& s) {
  // Keeps the session alive while the listeners look at it.
  auto it = sessions_.find(s.id());
  if (it == sessions_.end()) return;
  std::shared_ptr<Session> keep = it->second;
  sessions_.erase(it);
  if (!s.addressKey.empty()) addresses_.closed(s.id(), s.addressKey);
  tell(closedListeners_, s, "close");
}

void Server::accountEnding(Session& s) {
  tell(signOutListeners_, s, "sign-out");
}

}  // namespace qsrv

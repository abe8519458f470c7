#include "services/net/games_connection.h"

#include <asio.hpp>
#include <cstdio>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/log.h"
#include "server/protocol/messages.h"
#include "server/protocol/wire.h"
#include "services/net/games_answers.h"

namespace qnet {

using qproto::Status;
using Clock = std::chrono::steady_clock;

// Lives on the worker thread; the main thread only posts to its io_context.
struct GamesConnection::Worker : std::enable_shared_from_this<Worker> {
  ConnectionOptions o;
  std::shared_ptr<eng::Inbox> inbox;
  std::weak_ptr<GamesConnection*> owner;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  asio::ip::tcp::socket socket{io};
  asio::steady_timer retry{io};
  asio::steady_timer ping{io};
  bool up = false;  // connected and greeted
  bool stopping = false;
  double nextRetry = 0;
  uint32_t seq = 0;
  uint32_t helloSeq = 0;
  Clock::time_point lastHeard;
  std::unordered_map<uint32_t, Answer> waiting;
  // Sequence numbers in the order they were sent (the Hello's too), each with when its answer is due.
  std::deque<std::pair<uint32_t, Clock::time_point>> due;
  asio::steady_timer dueTimer{io};
  asio::steady_timer connectTimer{io};
  bool connecting = false, connectTimedOut = false;
  std::string answerText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", o.answerSeconds);
    return buf;
  }
  std::deque<std::string> out;
  bool writing = false;
  std::string in;
  std::array<char, 64 * 1024> chunk;
  uint64_t generation = 0;  // each connection attempt; stale handlers see a newer one and stop

  // The game's log is the main thread's: lines from here go through the inbox.
  void log(std::string line) {
    inbox->post([line = std::move(line)] { eng::Log(line); });
  }

  // Runs f on the main thread, if the connection object is still there.
  void toMain(std::function<void(GamesConnection&)> f) {
    std::weak_ptr<GamesConnection*> w = owner;
    // The weak pointer is tested when the closure runs, not when it is posted: a line queued
    // before the connection object was destroyed then does nothing.
    inbox->post([w, f = std::move(f)] {
      if (auto p = w.lock()) f(**p);
    });
  }

  // `counted`: the main thread already counted this attempt in the inbox (the first one, so that
  // the harness waits for it from the start).
  void connect(bool counted = false) {
    if (stopping) {
      if (counted) inbox->end();
      return;
    }
    uint64_t gen = ++generation;
    if (!counted) inbox->begin();
    asio::error_code ec;
    asio::ip::address address = asio::ip::make_address(o.host, ec);
    if (!ec) return connectTo({asio::ip::tcp::endpoint(address, o.port)}, gen);
    // A name is looked up on a thread of its own, which nothing waits for: asio's own look-up would
    // make the game's end wait for a slow name server.
    std::weak_ptr<Worker> weak = shared_from_this();
    // The thread takes copies of host and port and only a weak pointer, as the worker may be gone
    // before the look-up returns.
    std::thread([weak, host = o.host, port = o.port, gen] {
      asio::io_context here;
      asio::ip::tcp::resolver resolver(here);
      asio::error_code error;
      std::vector<asio::ip::tcp::endpoint> endpoints;
      for (const auto& e : resolver.resolve(host, std::to_string(port), error))
        endpoints.push_back(e.endpoint());
      if (auto self = weak.lock())
        asio::post(self->io, [weak, error, endpoints = std::move(endpoints), gen] {
          auto worker = weak.lock();
          if (!worker) return;
          // A stale look-up still ends its count, because connect began one for this very attempt.
          if (gen != worker->generation) return worker->inbox->end();
          if (error || endpoints.empty())
            return worker->failed("cannot find " + worker->o.host + ": " +
                                  (error ? error.message() : std::string("no address")));
          worker->connectTo(endpoints, gen);
        });
    }).detach();
  }

  void connectTo(const std::vector<asio::ip::tcp::endpoint>& endpoints, uint64_t gen) {
    // A host that never takes the connection is given up on like a request that is never answered.
    connecting = true;
    connectTimer.expires_after(std::chrono::milliseconds(static_cast<int64_t>(o.answerSeconds * 1000)));
    connectTimer.async_wait([self = shared_from_this(), gen](const asio::error_code& ec) {
      if (ec || gen != self->generation || !self->connecting) return;
      self->connectTimedOut = true;
      asio::error_code ignore;
      self->socket.close(ignore);  // the connect's handler goes on with the failure
    });
    asio::async_connect(socket, endpoints,
                        [self = shared_from_this(), gen](const asio::error_code& ec, const auto&) {
                          self->connecting = false;
                          self->connectTimer.cancel();
                          bool timedOut = std::exchange(self->connectTimedOut, false);
                          if (gen != self->generation) return self->inbox->end();
                          if (timedOut) return self->failed("no connection in " + self->answerText() + " s");
                          if (ec) return self->failed("cannot connect: " + ec.message());
                          asio::error_code ignore;
                          self->socket.set_option(asio::ip::tcp::no_delay(true), ignore);
                          self->lastHeard = Clock::now();
                          self->readMore(gen);
                          qproto::Writer w;
                          w.u16(qproto::kProtocolVersion).str(self->o.clientName);
                          self->helloSeq = ++self->seq;
                          self->expectAnswer(self->helloSeq);
                          self->send(qproto::encodeFrame(qproto::msg::Hello, self->helloSeq, w.data()));
                          // The attempt stays counted until the Hello is answered (or the connection fails).
                        });
  }

  // A connection attempt that did not get as far as a Hello.
  void failed(const std::string& why) {
    log("games service: " + why);
    drop();
    toMain([](GamesConnection& c) { c.setConnected(false); });
    inbox->end();
    scheduleRetry();
  }

  void scheduleRetry() {
    if (stopping) return;
    // Doubles the wait up to the limit: with a first wait of 1 s and a last of 30 s, the waits are
    // 1, 2, 4, 8, 16, 30, 30.
    nextRetry = nextRetry <= 0 ? o.firstRetrySeconds : std::min(o.lastRetrySeconds, nextRetry * 2);
    retry.expires_after(std::chrono::milliseconds(static_cast<int64_t>(nextRetry * 1000)));
    retry.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      if (!ec) self->connect();
    });
  }

  void expectAnswer(uint32_t s) {
    due.emplace_back(s,
                     Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(o.answerSeconds * 1000)));
    if (due.size() == 1) scheduleDue();
  }

  // Waits for the oldest request still unanswered; one that is overdue ends the connection.
  void pruneDue() {
    while (!due.empty() && due.front().first != helloSeq && !waiting.count(due.front().first))
      due.pop_front();
  }
  void scheduleDue() {
    pruneDue();
    if (due.empty()) return;
    dueTimer.expires_at(due.front().second);
    dueTimer.async_wait([self = shared_from_this(), gen = generation](const asio::error_code& ec) {
      if (ec || gen != self->generation) return;
      self->pruneDue();
      if (self->due.empty()) return;
      if (Clock::now() < self->due.front().second) return self->scheduleDue();
      self->toMain([](GamesConnection& c) { c.noAnswer(); });
      self->lost(std::string(self->due.front().first == self->helloSeq ? "no answer to the greeting"
                                                                       : "no answer to a request") +
                 " in " + self->answerText() + " s");
    });
  }

  // Closes the socket and answers every request still out.
  void drop() {
    asio::error_code ignore;
    socket.close(ignore);
    ping.cancel();
    dueTimer.cancel();
    due.clear();
    ++generation;
    in.clear();
    out.clear();
    writing = false;
    for (auto& [s, a] : waiting) {
      Answer answer = std::move(a);
      inbox->post([answer] { answer(Status::ServerError, ""); });
      inbox->end();
    }
    waiting.clear();
  }

  void lost(const std::string& why) {
    bool wasUp = up;
    // Noted before helloSeq is cleared. A loss during the greeting must also end the attempt's
    // count; after the greeting, that count was already ended when the Hello was answered.
    bool greeting = !up && helloSeq != 0;
    log("games service: connection lost (" + why + ")");
    up = false;
    helloSeq = 0;
    drop();
    if (wasUp || greeting) toMain([](GamesConnection& c) { c.setConnected(false); });
    if (greeting) inbox->end();
    scheduleRetry();
  }

  void readMore(uint64_t gen) {
    socket.async_read_some(
        asio::buffer(chunk), [self = shared_from_this(), gen](const asio::error_code& ec, size_t n) {
          // Nothing is ended here, unlike in the connect handlers: whoever raised the generation
          // has settled the counts.
          if (gen != self->generation) return;
          if (ec) return self->lost(ec == asio::error::eof ? "the server closed it" : ec.message());
          self->in.append(self->chunk.data(), n);
          self->lastHeard = Clock::now();
          if (self->takeFrames(gen)) self->readMore(gen);
        });
  }

  // Handles the complete frames in `in` and keeps the rest for the next read: one whole frame and
  // 3 bytes of another leave those 3 bytes. Returns false when the connection was dropped on the
  // way, and the caller must then not read on.
  bool takeFrames(uint64_t gen) {
    size_t pos = 0;
    while (in.size() - pos >= qproto::kLengthBytes) {
      uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(in.data() + pos));
      // The length is checked before waiting for the bytes it promises; otherwise a huge value
      // would let `in` grow without end.
      if (len < qproto::kHeaderBytes || len > qproto::kMaxFrame) {
        lost("a frame of " + std::to_string(len) + " bytes from the server");
        return false;
      }
      if (in.size() - pos < qproto::kLengthBytes + len) break;
      qproto::Frame f = qproto::decodeFrame(std::string_view(in).substr(pos + qproto::kLengthBytes, len));
      pos += qproto::kLengthBytes + len;
      handle(std::move(f));
      // handle may have dropped the connection, which clears `in`; `pos` then no longer fits it,
      // so the loop must not go on.
      if (gen != generation) return false;
    }
    in.erase(0, pos);
    return true;
  }

  void handle(qproto::Frame f) {
    if (f.seq == 0) {
      if (f.type == qproto::msg::Bye) {
        qproto::Reader r(f.body);
        r.u8();
        std::string why = r.str(0xFFFF);
        // The server is done with this connection: close it and connect again after the back-off,
        // as for any lost one, rather than read whatever else it sends.
        return lost("the server says goodbye: " + loggable(why));
      }
      std::string body = std::move(f.body);
      uint16_t type = f.type;
      toMain([type, body](GamesConnection& c) { c.notice(type, body); });
      return;
    }
    if (!(f.type & qproto::kReplyBit) || f.body.empty()) return lost("a frame the client cannot read");
    Status status = static_cast<Status>(static_cast<uint8_t>(f.body[0]));
    std::string body = f.body.substr(1);
    if (f.seq == helloSeq && f.type == (qproto::msg::Hello | qproto::kReplyBit)) {
      helloSeq = 0;
      if (status != Status::Ok) {
        log("games service: the server speaks another protocol version");
        up = false;
        drop();
        toMain([](GamesConnection& c) { c.setConnected(false); });
        inbox->end();
        // Another version will not change by trying again soon: the longest wait.
        nextRetry = o.lastRetrySeconds;
        scheduleRetry();
        return;
      }
      up = true;
      nextRetry = 0;
      schedulePing();
      toMain([](GamesConnection& c) { c.setConnected(true); });
      inbox->end();
      return;
    }
    auto it = waiting.find(f.seq);
    if (it == waiting.end()) return;
    Answer answer = std::move(it->second);
    waiting.erase(it);
    if (status != Status::Ok) {
      qproto::Reader r(body);
      std::string why = r.str(0xFFFF);
      log(std::string("games service: ") + qproto::statusName(status) +
          (why.empty() ? "" : ": " + loggable(why)));
    }
    inbox->post([answer, status, body] { answer(status, body); });
    inbox->end();
  }

  void schedulePing() {
    ping.expires_after(std::chrono::milliseconds(static_cast<int64_t>(o.pingSeconds * 1000)));
    ping.async_wait([self = shared_from_this(), gen = generation](const asio::error_code& ec) {
      if (ec || gen != self->generation || !self->up) return;
      // Any bytes received count as a sign of life, not just ping replies. Silence is checked only
      // when the timer fires: with pings every 10 s and a limit of 25 s, a server last heard at 0
      // s is given up at 30 s.
      double quiet = std::chrono::duration<double>(Clock::now() - self->lastHeard).count();
      if (quiet > self->o.silenceSeconds) return self->lost("the server stopped answering");
      self->send(qproto::encodeFrame(qproto::msg::Ping, ++self->seq, ""));
      self->schedulePing();
    });
  }

  void request(uint16_t type, std::string body, Answer answer) {
    // Counted by the main thread when it asked; ended here with the answer.
    if (!up) {
      inbox->post([answer] { answer(Status::ServerError, ""); });
      inbox->end();
      return;
    }
    uint32_t s = ++seq;
    if (s == 0) s = ++seq;
    waiting[s] = std::move(answer);
    expectAnswer(s);
    send(qproto::encodeFrame(type, s, body));
  }

  // Only one write runs at a time. A frame that arrives during a write just joins the queue, and
  // writeNext picks it up afterwards, so frames go out whole and in order.
  void send(std::string frame) {
    out.push_back(std::move(frame));
    if (!writing) writeNext(generation);
  }

  // Expects no answer, so it touches no inbox count; without a greeted connection the message is
  // dropped.
  void notify(uint16_t type, std::string body) {
    if (!up) return;
    uint32_t s = ++seq;
    if (s == 0) s = ++seq;
    send(qproto::encodeFrame(type, s, body));
  }

  // The room's heartbeat: from this thread, so that a long frame of the game never misses one.
  uint16_t beatType = 0;
  // The beat's settings outlive a lost connection: the timer keeps running, sends nothing while
  // the connection is down and resumes by itself after the next greeting. Type 0 turns it off.
  double beatSeconds = 0;
  asio::steady_timer beat{io};
  void setBeat(uint16_t type, double seconds) {
    beatType = type;
    beatSeconds = seconds;
    beat.cancel();
    if (type) scheduleBeat();
  }
  void scheduleBeat() {
    beat.expires_after(std::chrono::milliseconds(static_cast<int64_t>(beatSeconds * 1000)));
    beat.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      if (ec || !self->beatType) return;
      if (self->up) self->notify(self->beatType, "");
      self->scheduleBeat();
    });
  }

  void writeNext(uint64_t gen) {
    if (out.empty()) {
      writing = false;
      return;
    }
    writing = true;
    // The front frame stays in the deque until its write is done, because asio reads from that
    // memory; appending to a deque does not move it.
    asio::async_write(socket, asio::buffer(out.front()),
                      [self = shared_from_this(), gen](const asio::error_code& ec, size_t) {
                        if (gen != self->generation) return;
                        if (ec) return self->lost(ec.message());
                        self->out.pop_front();
                        self->writeNext(gen);
                      });
  }

  void stop() {
    stopping = true;
    retry.cancel();
    dueTimer.cancel();
    connectTimer.cancel();
    beatType = 0;
    beat.cancel();
    bool greeting = helloSeq != 0;
    drop();
    if (greeting) inbox->end();
    work.reset();
    io.stop();
  }
};

GamesConnection::GamesConnection(ConnectionOptions o, std::shared_ptr<eng::Inbox> inbox)
    : options_(std::move(o)), inbox_(std::move(inbox)), self_(std::make_shared<GamesConnection*>(this)) {
  worker_ = std::make_shared<Worker>();
  worker_->o = options_;
  worker_->inbox = inbox_;
  worker_->owner = self_;
  // Counted before the thread exists; connect(true) therefore does not count the first attempt
  // again.
  inbox_->begin();
  asio::post(worker_->io, [w = worker_] { w->connect(true); });
  thread_ = std::thread([w = worker_] {
    // An exception from a handler leaves run(), so it is logged and run() is entered again; a
    // normal return means that the worker has been stopped.
    for (;;) {
      try {
        w->io.run();
        return;
      } catch (const std::exception& e) {
        w->log(std::string("games service: ") + e.what());
      }
    }
  });
}

GamesConnection::~GamesConnection() {
  // Goes first, so that the cancelled requests and state changes still to come through the inbox
  // find no owner and call nothing.
  self_.reset();
  asio::post(worker_->io, [w = worker_] { w->stop(); });
  thread_.join();
  // What the stop cancelled still waits in the queue, each holding the worker: run it out here (it
  // only learns that it was cancelled), so that the worker goes with the last of it. poll() never waits.
  worker_->io.restart();
  worker_->io.poll();
}

void GamesConnection::notify(uint16_t type, std::string body) {
  asio::post(worker_->io,
             [w = worker_, type, body = std::move(body)]() mutable { w->notify(type, std::move(body)); });
}

void GamesConnection::setBeat(uint16_t type, double seconds) {
  asio::post(worker_->io, [w = worker_, type, seconds] { w->setBeat(type, seconds); });
}

void GamesConnection::request(uint16_t type, std::string body, Answer answer) {
  // Counted on the calling thread before the post, so there is no moment when the request is under
  // way but the inbox looks idle. The worker ends the count on each of its paths: not connected,
  // answered or dropped.
  inbox_->begin();
  // An answer that arrives after this connection is gone reaches nobody.
  answer = [w = std::weak_ptr<GamesConnection*>(self_), a = std::move(answer)](Status s,
                                                                               const std::string& b) {
    if (w.lock() && a) a(s, b);
  };
  asio::post(worker_->io, [w = worker_, type, body = std::move(body), answer = std::move(answer)]() mutable {
    w->request(type, std::move(body), std::move(answer));
  });
}

}  // namespace qnet

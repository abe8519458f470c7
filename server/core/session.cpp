#include "server/core/session.h"

#include "server/core/server.h"
#include "server/protocol/messages.h"

namespace qsrv {

using qproto::ByeReason;
using qproto::Status;

Session::Session(Server& server, asio::ip::tcp::socket socket, uint64_t id)
    : server_(server),
      socket_(std::move(socket)),
      idle_(server.io()),
      id_(id),
      frameTokens_(server.limits().frameBurst),
      byteTokens_(server.limits().byteBurst),
      lastRefill_(std::chrono::steady_clock::now()) {
  asio::error_code ec;
  auto ep = socket_.remote_endpoint(ec);
  peer_ = ec ? "?" : ep.address().to_string() + ":" + std::to_string(ep.port());
  if (!ec) address_ = ep.address();
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
  // Writes are tried at once, and what a small read leaves goes into the server's one read buffer.
  socket_.non_blocking(true, ec);
}

Session::~Session() = default;

// Not part of the constructor, because shared_from_this() works only once a shared_ptr owns the
// session.
void Session::start() {
  armIdle(server_.limits().helloTimeout);
  readMore();
}

void Session::armIdle(std::chrono::milliseconds after) {
  idleAt_ = std::chrono::steady_clock::now() + after;
  waitIdle();
}

void Session::waitIdle() {
  idle_.expires_at(idleAt_);
  idle_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    if (ec || self->closed_) return;
    if (self->closing_) {
      // The peer did not take the Bye notice in time.
      self->finish();
      return;
    }
    // Frames came since the timer was set: wait on until the moment they moved the end to.
    if (std::chrono::steady_clock::now() < self->idleAt_) return self->waitIdle();
    self->close(ByeReason::IdleTimeout, self->bigFrame_    ? "a large frame did not arrive in time"
                                        : self->helloDone_ ? "nothing received for too long"
                                                           : "no Hello in time");
  });
}

void Session::readMore() {
  if (closed_ || reading_) return;
  // While an answer is outstanding the frames wait unread; past one whole frame of them, so does
  // the socket.
  if (waiting_ && in_.size() > qproto::kLengthBytes + qproto::kMaxFrame) {
    readPaused_ = true;
    return;
  }
  if (!mayRead()) {
    waitingForRoom_ = true;
    server_.waitForRoom(shared_from_this());
    return;
  }
  reading_ = true;
  // A read of its own: asio then reads as the socket becomes readable, with no system call to arm
  // the next wait (a wait for readability alone costs one for every message).
  socket_.async_read_some(asio::buffer(small_),
                          [self = shared_from_this()](const asio::error_code& ec, size_t n) {
                            self->reading_ = false;
                            if (self->closed_) return;
                            if (ec) return self->finish();
                            self->onRead(n);
                          });
}

void Session::resumeReading() {
  if (!waitingForRoom_ || closed_) return;
  waitingForRoom_ = false;
  readMore();
}

// A frame larger than smallFrame is read only once the server's budget has room for all of it.
bool Session::mayRead() {
  if (closing_ || in_.size() < qproto::kLengthBytes) return true;
  const Limits& l = server_.limits();
  size_t whole = qproto::kLengthBytes + qproto::decodeLength(reinterpret_cast<const uint8_t*>(in_.data()));
  if (whole <= l.smallFrame || in_.capacity() >= whole) return true;
  if (!server_.roomFor(whole - in_.capacity())) return false;
  in_.reserve(whole);
  recount();
  bigFrame_ = true;
  // Its room is held for it: it has frameTime to arrive.
  auto by = std::chrono::steady_clock::now() + l.frameTime;
  if (by < idleAt_) {
    idleAt_ = by;
    waitIdle();
  }
  return true;
}

void Session::onRead(size_t n) {
  // While closing, what the peer still sends is dropped, so that its own close is seen at once.
  if (!closing_) in_.append(small_.data(), n);
  // A full small buffer: one read of the server's read buffer takes more of what waits (once a turn, so
  // that the memory budget is asked before the next).
  bool ended = false;
  if (n == small_.size()) {
    std::vector<char>& buf = server_.readBuffer();
    asio::error_code ec;
    size_t got = socket_.read_some(asio::buffer(buf), ec);
    ended = ec && ec != asio::error::would_block && ec != asio::error::try_again;
    if (!ec && !closing_) in_.append(buf.data(), got);
  }
  if (!closing_) {
    takeFrames();
    recount();
  }
  // The peer's end comes after the frames it sent before it.
  if (ended) return finish();
  readMore();
}

void Session::recount() {
  if (closed_) return;
  size_t now = in_.capacity() + queuedBytes_;
  server_.buffer(static_cast<std::ptrdiff_t>(now) - static_cast<std::ptrdiff_t>(counted_));
  counted_ = now;
}

// Takes every whole frame from the input; false once the connection is closing.
bool Session::takeFrames() {
  size_t pos = 0;
  inTake_ = true;
  while (!closing_ && !closed_ && !waiting_ && !draining_) {
    if (in_.size() - pos < qproto::kLengthBytes) break;
    uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(in_.data() + pos));
    uint32_t max = account_ ? qproto::kMaxFrame : qproto::kMaxFrameBeforeSignIn;
    if (len < qproto::kHeaderBytes) {
      close(ByeReason::ProtocolError, "frame shorter than its header");
      return false;
    }
    if (len > max) {
      close(ByeReason::TooLarge,
            "frame of " + std::to_string(len) + " bytes, at most " + std::to_string(max));
      return false;
    }
    if (in_.size() - pos < qproto::kLengthBytes + len) break;
    if (!spend(qproto::kLengthBytes + len)) return false;
    qproto::Frame f = qproto::decodeFrame(std::string_view(in_).substr(pos + qproto::kLengthBytes, len));
    pos += qproto::kLengthBytes + len;
    server_.noteFrame();
    idleAt_ = lastRefill_ + server_.limits().idleTimeout;
    Request r{f.type, f.seq, qproto::Reader(f.body), nextSlot_++};
    held_.push_back({r.slot, false, {}});
    handling_ = r.slot;
    server_.dispatch(*this, r);
    handling_ = 0;
    if (!waiting_ || deferredSlot_ != r.slot)
      for (Held& h : held_)
        if (h.slot == r.slot) h.done = true;
    flushAnswers();
  }
  inTake_ = false;
  in_.erase(0, pos);
  if (pos > 0 && in_.capacity() > server_.limits().smallFrame && in_.size() <= server_.limits().smallFrame) {
    // A large frame is done: its room goes back to the budget.
    in_.shrink_to_fit();
    bigFrame_ = false;
  }
  return !closing_ && !closed_;
}

Deferred Session::defer(const Request& r) {
  Deferred d;
  d.session_ = shared_from_this();
  d.slot_ = r.slot;
  d.type_ = r.type;
  d.seq_ = r.seq;
  waiting_ = true;
  deferredSlot_ = r.slot;
  return d;
}

void Session::closeWhenAnswered(qproto::ByeReason reason, std::string_view why) {
  if (closing_ || closed_) return;
  draining_ = true;
  drainWhy_ = why;
  if (!waiting_) close(reason, why);
}

void Session::complete(uint64_t slot, std::string frame) {
  if (closed_ || closing_) return;
  for (Held& h : held_)
    if (h.slot == slot) {
      if (!budget(frame.size())) return;
      h.frames.push_back(std::move(frame));
      recount();
      h.done = true;
      break;
    }
  if (slot == deferredSlot_) {
    deferredSlot_ = 0;
    waiting_ = false;
  }
  flushAnswers();
  if (draining_ && !waiting_ && !closed_) return close(qproto::ByeReason::ShuttingDown, drainWhy_);
  if (inTake_ || waiting_ || closed_) return;
  // The frames that waited behind this answer, then the socket again.
  takeFrames();
  if (readPaused_ && !closed_ && !waiting_) {
    readPaused_ = false;
    readMore();
  }
}

void Deferred::reply(qproto::Status s, const qproto::Writer& body) {
  auto session = session_.lock();
  if (!session) return;
  std::string b(1, static_cast<char>(s));
  b += body.data();
  session->complete(slot_, qproto::encodeFrame(static_cast<uint16_t>(type_ | qproto::kReplyBit), seq_, b));
}

void Deferred::refuse(qproto::Status s, std::string_view why) {
  qproto::Writer w;
  w.str(why);
  reply(s, w);
}

std::shared_ptr<Session> Deferred::session() const {
  auto s = session_.lock();
  return s && s->isOpen() ? s : nullptr;
}

// Refills both buckets for the time since the last frame, capped at the burst, then charges this
// frame. With the default 200 tokens, 200 frames at one instant pass and the next drops the count
// to -1 and closes; two quiet seconds give back 100.
bool Session::spend(size_t frameBytes) {
  const Limits& l = server_.limits();
  auto now = std::chrono::steady_clock::now();
  double secs = std::chrono::duration<double>(now - lastRefill_).count();
  lastRefill_ = now;
  frameTokens_ = std::min(l.frameBurst, frameTokens_ + secs * l.framesPerSecond);
  byteTokens_ = std::min(l.byteBurst, byteTokens_ + secs * l.bytesPerSecond);
  frameTokens_ -= 1;
  byteTokens_ -= static_cast<double>(frameBytes);
  if (frameTokens_ < 0 || byteTokens_ < 0) {
    close(ByeReason::RateLimit, "too many frames or bytes");
    return false;
  }
  return true;
}

void Session::setAccount(std::optional<Account> a) {
  if (account_ && (!a || a->id != account_->id)) server_.accountEnding(*this);
  bool was = account_.has_value();
  account_ = std::move(a);
  if (was != account_.has_value()) server_.signedInChanged(*this);
}

void Session::countSignInFailure() {
  // The count is never reset, so failures add up over the whole connection; by default the fifth
  // closes it.
  if (++signInFailures_ >= server_.limits().maxSignInFailures)
    close(ByeReason::TooManyFailures, "too many failed sign-ins");
}

bool Session::bodyOk(const Request& r) {
  if (r.body.done()) return true;
  close(ByeReason::ProtocolError, std::string("bad body: ") + r.body.fault());
  return false;
}

void Session::reply(const Request& r, Status s, const qproto::Writer& body) {
  // A large answer waits for the budget to have room: the client asks again.
  if (body.data().size() > server_.limits().smallFrame && !server_.roomFor(body.data().size()))
    return refuse(r, Status::Busy, "the server is short of memory; try again shortly");
  std::string b(1, static_cast<char>(s));
  b += body.data();
  sendIn(r.slot, qproto::encodeFrame(static_cast<uint16_t>(r.type | qproto::kReplyBit), r.seq, b));
}

void Session::refuse(const Request& r, Status s, std::string_view why) {
  qproto::Writer w;
  w.str(why);
  reply(r, s, w);
}

void Session::notify(uint16_t type, const qproto::Writer& body) {
  sendIn(handling_, qproto::encodeFrame(type, 0, body.data()));
}

void Session::close(ByeReason reason, std::string_view why) {
  if (closing_ || closed_) return;
  if (reason == ByeReason::ProtocolError || reason == ByeReason::TooLarge || reason == ByeReason::RateLimit)
    server_.noteProtocolClose();
  bool misbehaved =
      reason == ByeReason::ProtocolError || reason == ByeReason::TooLarge || reason == ByeReason::RateLimit;
  serverLog(misbehaved                          ? LogLevel::Warn
            : reason == ByeReason::ShuttingDown ? LogLevel::Debug
                                                : LogLevel::Info,
            "closing " + peer_ + " (session " + std::to_string(id_) + "): " + std::string(why));
  qproto::Writer w;
  w.u8(static_cast<uint8_t>(reason)).str(why);
  // What was answered goes out before the Bye; an answer still outstanding never will.
  for (Held& h : held_) h.done = true;
  flushAnswers();
  send(qproto::encodeFrame(qproto::msg::Bye, 0, w.data()));
  closing_ = true;
  // The Bye may be out already: then the end of the stream follows it now.
  if (!writing_) writeNext();
  // The notice gets a short while to go out; then the connection ends whatever the peer does.
  armIdle(std::chrono::milliseconds(2000));
}

void Session::send(std::string frame) {
  if (closed_ || closing_) return;
  if (!writing_) {
    // Nothing waiting: the frame is written here and now, which it nearly always is whole. No
    // completion to wait for, so relaying a message costs one system call.
    asio::error_code ec;
    size_t n = socket_.write_some(asio::buffer(frame), ec);
    if (!ec && n == frame.size()) return;
    // The rest (or, on an error, all of it) goes the usual way, which ends the connection on errors.
    if (!ec) frame.erase(0, n);
  }
  if (!budget(frame.size())) return;
  out_.push_back(std::move(frame));
  recount();
  if (!writing_) writeNext();
}

bool Session::budget(size_t bytes) {
  // More than a small frame's worth still waiting when the budget is spent: this peer is one that holds
  // the memory (a player's notices in flight are far less).
  bool overBudget = queuedBytes_ > server_.limits().smallFrame && !server_.roomFor(bytes);
  queuedBytes_ += bytes;
  if (queuedBytes_ <= server_.limits().maxQueuedWriteBytes && !overBudget) return true;
  serverLog(LogLevel::Warn, "closing " + peer_ + ": it does not read what it is sent" +
                                (overBudget ? " (the server's memory budget is spent)" : ""));
  finish();
  return false;
}

void Session::sendIn(uint64_t slot, std::string frame) {
  if (held_.empty()) return send(std::move(frame));
  // Held frames count against the same budget as those written.
  if (closed_ || closing_ || !budget(frame.size())) return;
  Held* into = &held_.back();
  for (Held& h : held_)
    if (h.slot == slot) into = &h;
  into->frames.push_back(std::move(frame));
  recount();
}

void Session::flushAnswers() {
  bool moved = false;
  // Their bytes were counted when they were held.
  while (!held_.empty() && held_.front().done && !closed_) {
    for (std::string& f : held_.front().frames) out_.push_back(std::move(f));
    moved = moved || !held_.front().frames.empty();
    held_.pop_front();
  }
  if (moved && !writing_) writeNext();
}

// Everything waiting goes out in one write.
void Session::writeNext() {
  if (out_.empty() || closed_) {
    writing_ = false;
    if (closing_ && !closed_) {
      // All said: the peer sees the end of the stream and the Bye before it.
      asio::error_code ec;
      socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    }
    return;
  }
  writing_ = true;
  std::vector<asio::const_buffer> bufs;
  bufs.reserve(out_.size());
  for (const std::string& f : out_) bufs.push_back(asio::buffer(f));
  asio::async_write(socket_, bufs,
                    [self = shared_from_this(), n = out_.size()](const asio::error_code& ec, size_t) {
                      if (self->closed_) return;
                      for (size_t i = 0; i < n; ++i) {
                        self->queuedBytes_ -= self->out_.front().size();
                        self->out_.pop_front();
                      }
                      self->recount();
                      if (ec) {
                        self->finish();
                        return;
                      }
                      self->writeNext();
                    });
}

void Session::abort() {
  finish();
}

void Session::finish() {
  if (closed_) return;
  server_.buffer(-static_cast<std::ptrdiff_t>(counted_));
  counted_ = 0;
  closed_ = true;
  asio::error_code ec;
  idle_.cancel();
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  socket_.close(ec);
  server_.sessionEnded(*this);
}

}  // namespace qsrv

#pragma once
// A battle player for tests: a connection with an account of its own, its quick match, room messages,
// beats and the server's room notices.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/protocol/room_messages.h"
#include "tests/support/wire_client.h"

namespace testing_support {

struct Player {
  using Clock = std::chrono::steady_clock;
  std::unique_ptr<WireClient> c;
  std::string token;
  // A connection already signed in to the account of `tok`.
  Player(std::unique_ptr<WireClient> conn, std::string tok) : c(std::move(conn)), token(std::move(tok)) {}
  explicit Player(uint16_t port, const std::string& name) : c(std::make_unique<WireClient>(port)) {
    c->hello();
    qproto::Writer w;
    w.str(name);
    Reply r = c->call(qproto::msg::CreateAccount, w);
    if (r.status != qproto::Status::Ok) throw std::runtime_error("no account for " + name);
    token = r.reader().bytes(64);
  }
  qproto::Status quickMatch(bool bot = false, int opponents = 1) {
    qproto::Writer w;
    w.u8(static_cast<uint8_t>(opponents)).u8(static_cast<uint8_t>(opponents)).u32(2).boolean(bot);
    return c->call(qproto::msg::QuickMatch, w).status;
  }
  void send(const std::string& data) {
    qproto::Writer w;
    w.bytes(data);
    c->send(qproto::msg::RoomSend, w);
  }
  void beat() { c->send(qproto::msg::RoomBeat, {}); }
  // The next notice of this type (others are skipped), or none within the time.
  std::optional<std::string> notice(uint16_t type,
                                    std::chrono::milliseconds within = std::chrono::seconds(5)) {
    auto end = Clock::now() + within;
    while (Clock::now() < end) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      auto f = c->readFrame(std::max(left, std::chrono::milliseconds(1)));
      if (!f) return std::nullopt;
      if (f->seq == 0 && f->type == type) return f->body;
    }
    return std::nullopt;
  }
};

// A connection signed in to an existing account.
inline std::unique_ptr<WireClient> signedIn(uint16_t port, const std::string& token) {
  auto c = std::make_unique<WireClient>(port);
  c->hello();
  qproto::Writer w;
  w.bytes(token);
  if (c->call(qproto::msg::SignIn, w).status != qproto::Status::Ok)
    throw std::runtime_error("sign-in refused");
  return c;
}

struct Connected {
  bool ok = false;
  std::string self, other, otherName;
};

inline Connected connected(Player& p) {
  Connected out;
  auto body = p.notice(qproto::msg::RoomConnected);
  if (!body) return out;
  qproto::Reader r(*body);
  out.ok = r.boolean();
  r.u64();
  out.self = r.str(16);
  if (r.u16() == 1) {
    out.other = r.str(16);
    out.otherName = r.str(64);
  }
  return out;
}

}  // namespace testing_support

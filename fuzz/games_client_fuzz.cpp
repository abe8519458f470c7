// The games server the game talks to may be damaged or hostile. A stand-in server on a free loopback
// port answers the game's real client (its connection on its worker thread, the sign-in, the boards,
// achievements, the saved game and the battle's room) with the input's bytes: raw, as replies to the
// request just heard, or as notices of its own. The client must never crash, hang or block the
// game's thread.
//
// Input: chunks of a flag byte, a u16 big-endian length and that many bytes. The flag's low two bits:
// 0 the bytes as they stand, 1 a reply to the last request heard with the bytes as its body, 2 a
// notice (type 0x0601 + the next three bits: the room's six, or a type the client does not know),
// 3 the server's Bye. With bit 0x80 the chunk goes at once; otherwise after the client's next frame.
//
// One client (and its worker thread) for the run: each input signs in afresh on a new connection
// (no account kept, the last connection reset). The stand-in server runs on this thread, between
// deliveries of the client's inbox. An input is spent when the client can do nothing more without
// the server: told by a mark, a notice of the stand-in's own that goes through the client's reader
// behind everything sent before it, whose handler asks something back behind everything the game
// asked before it. Only a stream cut inside a frame (the client waits for the rest) is judged by a
// short quiet instead.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/inbox.h"
#include "fuzz/fuzz_env.h"
#include "server/protocol/frame.h"
#include "server/protocol/messages.h"
#include "services/net_room.h"
#include "services/network_games.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frame types of the stand-in's own, outside the protocol's.
constexpr uint16_t kMark = 0x7F00;
constexpr uint16_t kMarkBack = 0x7F01;

struct Chunk {
  uint8_t flag = 0;
  std::string bytes;
};

std::vector<Chunk> chunksOf(const uint8_t* data, size_t size) {
  std::vector<Chunk> out;
  size_t at = 0;
  while (at < size && out.size() < 64) {
    Chunk c;
    c.flag = data[at];
    size_t len = at + 2 < size ? (static_cast<size_t>(data[at + 1]) << 8 | data[at + 2]) : 0;
    at += 3;
    len = std::min(len, at < size ? size - at : 0);
    c.bytes.assign(reinterpret_cast<const char*>(data + at), len);
    at += len;
    out.push_back(std::move(c));
  }
  return out;
}

void hangUp(int fd) {
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

// The stand-in server: one connection at a time (the client reconnects after a loss).
class FakeServer {
 public:
  FakeServer() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      __builtin_trap();
    port_ = ntohs(a.sin_port);
  }
  uint16_t port() const { return port_; }
  bool connected() const { return conn_ >= 0; }

  // A connection that came replaces the one before; true if one did.
  bool acceptNew() {
    // Asked on every turn of the wait: an accept that finds nothing still makes and frees a socket
    // in the kernel, which cost a third of the target's time; a poll does not.
    pollfd p{listen_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    bool any = false;
    for (int c; (c = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0; any = true) {
      if (conn_ >= 0) hangUp(conn_);
      // Each chunk goes at once: waiting for the client's acknowledgement of the one before would
      // cost a delayed acknowledgement's 40 ms.
      int one = 1;
      setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      conn_ = c;
      in_.clear();
      sent_.clear();
    }
    return any;
  }

  // Reads what came; each whole frame heard is counted (the marks' answers apart). True if the
  // connection ended or anything but a mark's answer came.
  bool read(int& heard, uint32_t& markBack) {
    if (conn_ < 0) return false;
    char buf[65536];
    ssize_t n = recv(conn_, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
      hangUp(conn_);
      conn_ = -1;
      return true;
    }
    if (n < 0) return false;
    in_.append(buf, static_cast<size_t>(n));
    const int before = heard;
    while (in_.size() >= qproto::kLengthBytes + qproto::kHeaderBytes) {
      uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(in_.data()));
      if (in_.size() < qproto::kLengthBytes + len) break;
      qproto::Frame f = qproto::decodeFrame(std::string_view(in_).substr(qproto::kLengthBytes, len));
      in_.erase(0, qproto::kLengthBytes + len);
      if (f.type == kMarkBack) {
        if (f.body.size() == 4)
          markBack = qproto::decodeLength(reinterpret_cast<const uint8_t*>(f.body.data()));
        continue;
      }
      lastType_ = f.type;
      lastSeq_ = f.seq;
      ++heard;
    }
    return heard > before || !in_.empty();
  }

  void sendChunk(const Chunk& c) {
    switch (c.flag & 3) {
      case 0:
        return send(c.bytes);
      case 1:
        return send(qproto::encodeFrame(lastType_ | qproto::kReplyBit, lastSeq_, c.bytes));
      case 2:
        return send(qproto::encodeFrame(static_cast<uint16_t>(0x0601 + ((c.flag >> 2) & 7)), 0, c.bytes));
      default:
        return send(qproto::encodeFrame(qproto::msg::Bye, 0, c.bytes));
    }
  }

  // The mark goes only where the client will read it as a frame: after a whole frame, on a stream
  // the client has not given up on.
  bool markable() const { return conn_ >= 0 && streamWhole(); }
  void sendMark(uint32_t id) {
    std::string body(4, '\0');
    for (int i = 0; i < 4; ++i) body[static_cast<size_t>(i)] = static_cast<char>(id >> (24 - 8 * i));
    send(qproto::encodeFrame(kMark, 0, body));
  }

  void drop() {
    if (conn_ >= 0) hangUp(conn_);
    conn_ = -1;
    in_.clear();
    sent_.clear();
  }

 private:
  void send(const std::string& out) {
    if (conn_ < 0) return;
    sent_ += out;
    ::send(conn_, out.data(), out.size(), MSG_NOSIGNAL);
  }
  // What was sent on this connection, read as the client reads it: whole frames to the end.
  bool streamWhole() const {
    size_t at = 0;
    while (at < sent_.size()) {
      if (sent_.size() - at < qproto::kLengthBytes) return false;
      uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(sent_.data() + at));
      if (len < qproto::kHeaderBytes || len > qproto::kMaxFrame ||
          sent_.size() - at - qproto::kLengthBytes < len)
        return false;
      at += qproto::kLengthBytes + len;
    }
    return true;
  }

  int listen_ = -1;
  int conn_ = -1;
  uint16_t port_ = 0;
  std::string in_;
  std::string sent_;
  uint16_t lastType_ = 0;
  uint32_t lastSeq_ = 0;
};

const std::string& dataDir() {
  static const std::string d = [] {
    std::string p = fuzzing::scratchDir() + "/client";
    std::filesystem::create_directories(p);
    return p;
  }();
  return d;
}

struct Client {
  FakeServer server;
  std::shared_ptr<eng::Inbox> inbox = std::make_shared<eng::Inbox>();
  std::unique_ptr<NetworkGames> games;
  std::unique_ptr<NetworkRoom> room;
  RoomEvents events;
  uint64_t input = 0;     // the input now running; callbacks of an earlier one do nothing
  uint32_t markSeen = 0;  // the last mark whose handler ran and whose question came back here
  Client() {
    NetworkGamesOptions o;
    o.dataDir = dataDir();
    o.server = "127.0.0.1:" + std::to_string(server.port());
    o.inbox = inbox;
    // Back at once after a loss; no ping within an input.
    o.connection.firstRetrySeconds = 0;
    o.connection.lastRetrySeconds = 0;
    o.connection.pingSeconds = 3600;
    o.connection.silenceSeconds = 7200;
    games = std::make_unique<NetworkGames>(o);
    games->setNamePrompt([](std::function<void(std::optional<std::string>)> answer) { answer("Fuzz"); });
    room = std::make_unique<NetworkRoom>(*games);
    events.connected = [this](bool ok) {
      if (ok) room->sendReliableToAll({}, {'P', 'A', 'R', 'K', '$'});
    };
    events.message = [](bool, const std::string&, const std::vector<uint8_t>&) {};
    // A mark read: everything sent before it has been read. Its question goes behind every request
    // the game made so far: answered here at once when the client is not connected, else heard by
    // the stand-in.
    games->connection()->onNotice(kMark, [this](const std::string& body) {
      if (body.size() != 4) return;
      uint32_t id = qproto::decodeLength(reinterpret_cast<const uint8_t*>(body.data()));
      games->connection()->request(kMarkBack, body, [this, id](qproto::Status, const std::string&) {
        markSeen = std::max(markSeen, id);
      });
    });
  }
};

Client& client() {
  static Client* c = new Client;  // lives to the end of the process, its thread with it
  return *c;
}

// Runs the input's chunks against the client until it is spent. Waiting spins: on a busy machine a
// thread that sleeps even for microseconds may not run again for milliseconds.
void play(Client& c, const std::vector<Chunk>& chunks) {
  size_t next = 0;
  uint32_t mark = 0;  // the mark out, 0 for none
  static uint32_t marks = 0;
  auto still = Clock::now();  // since nothing moved
  const auto end = still + std::chrono::seconds(2);
  for (auto now = still; now < end; now = Clock::now()) {
    c.inbox->deliver();
    bool moved = c.server.acceptNew();
    int heard = 0;
    uint32_t back = 0;
    moved |= c.server.read(heard, back);
    if (back) c.markSeen = std::max(c.markSeen, back);
    for (int i = 0; i < heard; ++i)
      if (next < chunks.size()) c.server.sendChunk(chunks[next++]), moved = true;
    while (c.server.connected() && next < chunks.size() && (chunks[next].flag & 0x80)) {
      c.server.sendChunk(chunks[next++]);
      moved = true;
    }
    if (moved) {
      mark = 0;
      still = now;
      continue;
    }
    if (mark && c.markSeen >= mark) return;  // nothing left that the client would do by itself
    if (!mark && c.server.markable()) {
      mark = ++marks;
      c.server.sendMark(mark);
      continue;
    }
    // No mark possible: a short quiet; a mark that never comes back: a stream the client stopped
    // reading.
    if (now - still > (mark ? std::chrono::milliseconds(100) : std::chrono::milliseconds(3))) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  Client& c = client();
  uint64_t input = ++c.input;
  bool asked = false;
  c.games->authenticate({}, [&c, input, &asked](bool ok) {
    if (!ok || asked || input != c.input) return;
    asked = true;
    // Everything a signed-in game asks for, each answer read by its own decoder.
    NetworkGames& games = *c.games;
    games.postScore({}, "leaderboard_rank", 1234);
    games.loadTopScores({}, "leaderboard_rank", 10, [](auto) {});
    games.loadPlayerCenteredScores({}, "leaderboard_rank", 5, [](auto) {});
    games.loadAchievements({}, {"a1", "a2"}, [](auto) {});
    games.reportProgress({}, "a1", 100, [](bool) {});
    games.incrementAchievement({}, "a2", 3, [](bool) {});
    games.listSavedGames({}, 3, [](auto) {});
    games.readSavedGame({}, "save", [](auto) {});
    c.room->createQuickGame({}, 1, 1, 2, c.events);
  });
  play(c, chunksOf(data, size));
  // The next input starts from nothing: no account, no room, no connection.
  c.room->leaveRoom({});
  c.games->signOut();
  std::filesystem::remove(dataDir() + "/games-accounts.json");
  c.server.drop();
  const auto end = Clock::now() + std::chrono::seconds(2);
  while (c.games->connected() && Clock::now() < end) c.inbox->deliver();
  c.inbox->deliver();
  c.input++;
  return 0;
}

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
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/inbox.h"
#include "server/protocol/frame.h"
#include "server/protocol/messages.h"
#include "services/net_room.h"
#include "services/network_games.h"

namespace {

using Clock = std::chrono::steady_clock;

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

// The stand-in server: one connection at a time (the client reconnects after a loss), the chunks
// in order, until they are spent or the time is up.
class FakeServer {
 public:
  explicit FakeServer(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      __builtin_trap();
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~FakeServer() {
    stop_ = true;
    thread_.join();
    if (conn_ >= 0) close(conn_);
    close(listen_);
  }
  uint16_t port() const { return port_; }
  bool spent() const { return spent_; }

 private:
  void run() {
    auto end = Clock::now() + std::chrono::milliseconds(400);
    auto heard = Clock::now();
    size_t next = 0;
    while (!stop_ && Clock::now() < end) {
      // Spent: every chunk sent, or the next waits for a frame the client has not sent for a while.
      if (next == chunks_.size() || Clock::now() - heard > std::chrono::milliseconds(60)) spent_ = true;
      if (conn_ >= 0 && next < chunks_.size() && (chunks_[next].flag & 0x80)) {
        sendChunk(chunks_[next++]);
        continue;
      }
      pollfd p[2] = {{listen_, POLLIN, 0}, {conn_, POLLIN, 0}};
      if (poll(p, conn_ >= 0 ? 2 : 1, 5) <= 0) continue;
      if (p[0].revents & POLLIN) {
        int c = accept(listen_, nullptr, nullptr);
        if (conn_ >= 0) close(conn_);
        conn_ = c;
        in_.clear();
        heard = Clock::now();
        continue;
      }
      if (conn_ < 0 || !(p[1].revents & (POLLIN | POLLHUP))) continue;
      char buf[65536];
      ssize_t n = recv(conn_, buf, sizeof buf, 0);
      if (n <= 0) {
        close(conn_);
        conn_ = -1;
        continue;
      }
      in_.append(buf, static_cast<size_t>(n));
      heard = Clock::now();
      // Each whole frame heard is answered with the next chunk.
      while (in_.size() >= qproto::kLengthBytes + qproto::kHeaderBytes) {
        uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(in_.data()));
        if (in_.size() < qproto::kLengthBytes + len) break;
        qproto::Frame f = qproto::decodeFrame(std::string_view(in_).substr(qproto::kLengthBytes, len));
        in_.erase(0, qproto::kLengthBytes + len);
        lastType_ = f.type;
        lastSeq_ = f.seq;
        if (next < chunks_.size()) sendChunk(chunks_[next++]);
      }
    }
    spent_ = true;
  }

  void sendChunk(const Chunk& c) {
    std::string out;
    switch (c.flag & 3) {
      case 0:
        out = c.bytes;
        break;
      case 1:
        out = qproto::encodeFrame(lastType_ | qproto::kReplyBit, lastSeq_, c.bytes);
        break;
      case 2:
        out = qproto::encodeFrame(static_cast<uint16_t>(0x0601 + ((c.flag >> 2) & 7)), 0, c.bytes);
        break;
      default:
        out = qproto::encodeFrame(qproto::msg::Bye, 0, c.bytes);
    }
    if (conn_ >= 0) ::send(conn_, out.data(), out.size(), MSG_NOSIGNAL);
  }

  std::vector<Chunk> chunks_;
  int listen_ = -1;
  int conn_ = -1;
  uint16_t port_ = 0;
  std::string in_;
  uint16_t lastType_ = 0;
  uint32_t lastSeq_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> spent_{false};
  std::thread thread_;
};

const std::string& dataDir() {
  static const std::string d = [] {
    auto p = std::filesystem::temp_directory_path() / ("quarrow-client-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  // No account kept from the input before: every input starts from the first sign-in.
  std::filesystem::remove(dataDir() + "/games-accounts.json");
  FakeServer server(chunksOf(data, size));
  auto inbox = std::make_shared<eng::Inbox>();
  {
    NetworkGamesOptions o;
    o.dataDir = dataDir();
    o.server = "127.0.0.1:" + std::to_string(server.port());
    o.inbox = inbox;
    o.connection.firstRetrySeconds = 0.02;
    o.connection.lastRetrySeconds = 0.05;
    NetworkGames games(o);
    games.setNamePrompt([](std::function<void(std::optional<std::string>)> answer) { answer("Fuzz"); });
    NetworkRoom room(games);
    RoomEvents ev;
    ev.connected = [&](bool ok) {
      if (ok) room.sendReliableToAll({}, {'P', 'A', 'R', 'K', '$'});
    };
    ev.message = [](bool, const std::string&, const std::vector<uint8_t>&) {};
    bool asked = false;
    games.authenticate({}, [&](bool ok) {
      if (!ok || asked) return;
      asked = true;
      // Everything a signed-in game asks for, each answer read by its own decoder.
      games.postScore({}, "leaderboard_rank", 1234);
      games.loadTopScores({}, "leaderboard_rank", 10, [](auto) {});
      games.loadPlayerCenteredScores({}, "leaderboard_rank", 5, [](auto) {});
      games.loadAchievements({}, {"a1", "a2"}, [](auto) {});
      games.reportProgress({}, "a1", 100, [](bool) {});
      games.incrementAchievement({}, "a2", 3, [](bool) {});
      games.listSavedGames({}, 3, [](auto) {});
      games.readSavedGame({}, "save", [](auto) {});
      room.createQuickGame({}, 1, 1, 2, ev);
    });
    auto end = Clock::now() + std::chrono::milliseconds(500);
    while (!server.spent() && Clock::now() < end) {
      inbox->deliver();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    inbox->deliver();
  }
  inbox->deliver();
  return 0;
}

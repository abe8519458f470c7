#pragma once
// A games server of the test's own on a free loopback port, for what a real one never does: it
// answers only the requests the test lets it answer, and may send notices of its own. Each frame the
// client sends is handed to `onFrame`, which returns the frames to send back (none: no answer).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/protocol/frame.h"
#include "server/protocol/messages.h"

namespace testing_support {

class StandInServer {
 public:
  using OnFrame = std::function<std::vector<std::string>(const qproto::Frame&)>;

  explicit StandInServer(OnFrame onFrame) : onFrame_(std::move(onFrame)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listen_, 16) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("stand-in server: cannot listen");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~StandInServer() {
    stop_ = true;
    thread_.join();
    for (auto& c : clients_) close(c.fd);
    close(listen_);
  }
  uint16_t port() const { return port_; }
  // Connections accepted so far, and those the client has closed.
  int accepted() const { return accepted_; }
  int closedByClient() const { return closed_; }

  // The reply to a request: its type with the reply bit, its sequence, a status byte and the body.
  static std::string reply(const qproto::Frame& f, qproto::Status s = qproto::Status::Ok,
                           std::string body = "") {
    return qproto::encodeFrame(f.type | qproto::kReplyBit, f.seq,
                               std::string(1, static_cast<char>(s)) + body);
  }
  // A notice of the server's own.
  static std::string notice(uint16_t type, std::string body) { return qproto::encodeFrame(type, 0, body); }

 private:
  struct Client {
    int fd;
    std::string in;
  };
  void run() {
    while (!stop_) {
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (auto& c : clients_) fds.push_back({c.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        int fd = accept(listen_, nullptr, nullptr);
        if (fd >= 0) {
          clients_.push_back({fd, ""});
          ++accepted_;
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Client& c = clients_[i - 1];
        char buf[4096];
        ssize_t n = read(c.fd, buf, sizeof buf);
        if (n <= 0) {
          close(c.fd);
          c.fd = -1;
          ++closed_;
          continue;
        }
        c.in.append(buf, static_cast<size_t>(n));
        while (c.in.size() >= qproto::kLengthBytes) {
          uint32_t len = qproto::decodeLength(reinterpret_cast<const uint8_t*>(c.in.data()));
          if (c.in.size() < qproto::kLengthBytes + len) break;
          qproto::Frame f = qproto::decodeFrame(std::string_view(c.in).substr(qproto::kLengthBytes, len));
          c.in.erase(0, qproto::kLengthBytes + len);
          for (const std::string& out : onFrame_(f))
            if (::send(c.fd, out.data(), out.size(), MSG_NOSIGNAL) < 0) break;
        }
      }
      std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
    }
  }
  OnFrame onFrame_;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::vector<Client> clients_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0}, closed_{0};
  std::thread thread_;
};

}  // namespace testing_support

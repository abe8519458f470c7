#pragma once
// The battle's shared quick-match queue for several nodes: queue entries, the seats each account
// holds and which nodes are alive, kept where every node sees them (Redis). A single node keeps its
// queue in its own memory (server/rooms/match_queue.h) and has no match store. Calls either do what
// they say or throw, like every store call: a throw is answered "could not do that now".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qsrv {

struct QueueEntry {
  std::string node;      // the address players reach the node at, HOST:PORT
  uint64_t session = 0;  // the connection's id on that node
  int64_t account = 0;
  uint32_t variant = 0;
  bool bot = false;
  std::string name;
  double rating = 1500;  // the battle rating, read as it joins
  int64_t since = 0;     // milliseconds on the store's clock, filled in by the store
};

// Two entries to put in one room: the one who waited longer first.
struct MatchPair {
  QueueEntry first, second;
};

struct MatchRules {
  int64_t botWaitMs = 8000;
  int seatsPerAccount = 2;
  int64_t seatTtlMs = 10000;  // a seat not refreshed for this long is free again
  int64_t presenceMs = 2000;  // a node not heard for this long is gone, with its queue entries
};

// A seat of an account, named by what holds it: "NODE/SESSION" for a connection, "NODE/t/TICKET" for
// a player on the way to a room with a ticket.
struct SeatRef {
  int64_t account = 0;
  std::string member;
};

class MatchStore {
 public:
  virtual ~MatchStore() = default;
  // Claims a seat for the entry's account (none when it holds enough already: answers busy) and
  // pairs the entry at once when it can (it is then not queued), else queues it.
  struct Joined {
    bool busy = false;
    std::optional<MatchPair> pair;
  };
  virtual Joined join(const QueueEntry& e, const std::string& seat, const MatchRules& rules) = 0;
  // Takes the entry out of the queue, if it is there.
  virtual void leave(const QueueEntry& e) = 0;
  // The pairs the passing time has made possible (bots after their wait), taken out of the queue.
  virtual std::vector<MatchPair> sweep(const MatchRules& rules) = 0;
  virtual void releaseSeat(const SeatRef& s) = 0;
  virtual void moveSeat(const SeatRef& from, const std::string& toMember, const MatchRules& rules) = 0;

  // The node's heartbeat: its presence for another presence time, its seats kept for another seat time,
  // the messages other nodes left for it (oldest first), and which of `watched` nodes are gone.
  struct Beat {
    std::vector<std::string> inbox;
    std::vector<std::string> gone;
  };
  virtual Beat beat(const std::string& node, const std::vector<SeatRef>& seats,
                    const std::vector<std::string>& watched, const MatchRules& rules) = 0;
  // Leaves a message for another node (read at its next beat).
  virtual void send(const std::string& node, const std::string& message) = 0;
  // The node stops: its presence goes at once, so that no new entry is paired with it.
  virtual void goodbye(const std::string& node) = 0;
};

}  // namespace qsrv

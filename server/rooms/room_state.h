#pragma once
// What the rooms module keeps (rooms.cpp for one node, shared_queue.cpp for what several nodes share
// through the match store): the seat each connection holds, the rooms open here, and the queue.
#include <asio.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/core/server.h"
#include "server/protocol/wire.h"
#include "server/rooms/bomb_gate.h"
#include "server/rooms/match_queue.h"
#include "server/rooms/rooms.h"
#include "server/rooms/round_judge.h"
#include "server/store/match_store.h"

namespace qsrv {

using RoomClock = std::chrono::steady_clock;

// A list of participant ids as the room notices carry it.
inline qproto::Writer participantIds(const std::vector<std::string>& list) {
  qproto::Writer w;
  w.u16(static_cast<uint16_t>(list.size()));
  for (const auto& id : list) w.str(id);
  return w;
}

// What a connection holds of the rooms: the queue entry or the room it sits in.
struct RoomSeat {
  uint64_t room = 0;
  bool queued = false;
  bool holds = false;  // counted against the seats of `account` (one node)
  // The account and name it queued with: the session may sign out or change names meanwhile.
  int64_t account = 0;
  std::string name;
  uint32_t variant = 0;
  bool bot = false;
  std::string participant;
  // The other player of the room, for the relay (a room has two seats).
  std::weak_ptr<Session> opponent;
  RoomClock::time_point lastHeard{};
  double tokens = 0;
  RoomClock::time_point refilled{};
  BombGate bombs;
  bool dropNoted = false;  // a message not relayed was logged once
  // Several nodes: the seat it holds in the match store ("" none), the ticket of the player it waits
  // for in a room of this node, and the node it sent this connection's player to.
  std::string seat;
  std::string awaiting;
  std::string visiting;
};

struct Member {
  std::weak_ptr<Session> session;
  std::string id;
  std::string name;
};

struct Room {
  std::vector<Member> members;   // those still in it
  int64_t accounts[2] = {0, 0};  // p1's and p2's, for the rating
  RoundJudge judge;
};

// A room of this node waiting for its second player, who comes from another node with the ticket.
struct Expected {
  std::weak_ptr<Session> first;
  int64_t account = 0;
  std::string name;
  RoomClock::time_point until{};
};

// A ticket that came before its room was known here, with its answer.
struct Early {
  std::string ticket;
  Deferred answer;
  RoomClock::time_point until{};
};

struct Rooms {
  Server& server;
  RoomLimits limits;
  std::unordered_map<uint64_t, Room> rooms;
  MatchQueue queue;
  std::unordered_map<uint64_t, std::weak_ptr<Session>> queued;  // by session id
  std::unordered_map<int64_t, int> seatsOfAccount;
  uint64_t nextRoom = 1;
  asio::steady_timer sweep;
  bool sweeping = false;  // armed

  // Several nodes (node non-empty): the match store's calls run one after another, in order.
  std::string node;
  std::unique_ptr<StoreBackend> link;
  MatchRules rules;
  std::unordered_map<std::string, int64_t> heldSeats;             // member -> account
  std::unordered_map<std::string, Expected> expected;             // by ticket
  std::unordered_map<uint64_t, std::weak_ptr<Session>> visitors;  // sent to another node, by session id
  std::vector<Early> early;
  bool beating = false;
  bool leaving = false;   // the node stops: its presence is no longer kept
  bool linkDown = false;  // logged once until a call works again
  int beats = 0;

  Rooms(Server& s, RoomLimits l) : server(s), limits(l), queue(l.botWait), sweep(s.io()) {}

  static RoomSeat& seat(Session& s) { return s.state<RoomSeat>(); }
  bool shared() const { return !node.empty(); }

  void release(Session& s);
  // Reads the session's rating, then queues it (one node).
  void queueRated(Session& s);
  void open(const MatchQueue::Pair& p);
  void open(Session& a, Session& b);
  void leave(Session& s, bool leftOnPurpose);
  void vacate(Session& s, bool leftOnPurpose);
  bool spend(Session& s, RoomSeat& st, RoomClock::time_point now);
  void relay(RoomSeat& st, std::string_view data, RoomClock::time_point now);
  // The round of this room has been lost by seat `loser` (0 or 1), when it has: both ratings change.
  void judged(const Room& room, std::optional<int> loser);
  void sweepOnce();
  void armSweep();

  // --- several nodes (shared_queue.cpp)
  void startShared(const NodeOptions& o);
  void joinShared(Session& s, Request& r);
  // Queues the session's entry (again, after a pair fell through); `d` is its QuickMatch's answer.
  void enter(Session& s, std::optional<Deferred> d);
  void redeem(Session& s, Request& r);
  void seatVisitor(Session& s, Deferred& d, const std::string& ticket);
  void seatEarly(RoomClock::time_point now);
  void releaseShared(Session& s, RoomSeat& st);
  void place(const MatchPair& p);
  void tell(const std::string& node, const qproto::Writer& message);
  void openHere(uint64_t first, uint64_t second);
  void expectVisitor(uint64_t first, const std::string& ticket, int64_t account, const std::string& name);
  void sendAway(uint64_t session, const std::string& host, const std::string& ticket);
  void requeue(uint64_t session);
  void heard(const std::string& message);
  void beat();
  void sweepShared(RoomClock::time_point now);
  // The node stops: its seats are given back and its presence goes, so no one is paired with it.
  void goodbye(std::function<void()> finished);
  std::shared_ptr<Session> queuedHere(uint64_t session);
  // Runs a match store call in order; failures are logged.
  void call(const char* what, std::function<void(MatchStore&)> job, std::function<void()> done = {});
  void holdSeat(const std::string& member, int64_t account) { heldSeats[member] = account; }
  void dropSeat(const std::string& member);
};

}  // namespace qsrv

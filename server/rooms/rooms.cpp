// The battle's real-time rooms: a quick-match queue that pairs two players (a bot only after a player
// has waited for a person), rooms that relay each message's bytes in order to the other participant,
// and heartbeats, so that a connection that dies without a word is reported as a peer disconnect
// within a few seconds. With several nodes the queue and the seats are shared (shared_queue.cpp).
#include "server/rooms/rooms.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "server/protocol/room_messages.h"
#include "server/rooms/room_state.h"

namespace qsrv {

using Clock = RoomClock;
using qproto::Status;
namespace msg = qproto::msg;

void Rooms::release(Session& s) {
  RoomSeat& st = seat(s);
  if (shared()) releaseShared(s, st);
  if (st.holds) {
    auto it = seatsOfAccount.find(st.account);
    if (it != seatsOfAccount.end() && --it->second <= 0) seatsOfAccount.erase(it);
  }
  if (st.queued) {
    if (!shared()) queue.leave(s.id());
    queued.erase(s.id());
  }
  st.holds = st.queued = false;
  st.room = 0;
  st.opponent.reset();
}

void Rooms::queueRated(Session& s) {
  int64_t account = seat(s).account;
  auto rating = std::make_shared<BattleRating>();
  std::weak_ptr<Session> weak = s.shared_from_this();
  Clock::time_point since = Clock::now();
  server.storeBackend().run([account, rating](Stores& stores) { *rating = stores.ratings.rating(account); },
                            [this, weak, rating, since](const std::string* error) {
                              if (error)
                                serverLog(LogLevel::Warn,
                                          "rooms: a rating was not read; matched as a newcomer's: " + *error);
                              auto session = weak.lock();
                              // It may have left meanwhile, or left and queued again (that join reads its own
                              // rating).
                              if (!session || !queued.count(session->id()) || queue.contains(session->id()))
                                return;
                              RoomSeat& st = seat(*session);
                              if (!st.queued) return;
                              MatchQueue::Entry e{session->id(), st.account, st.variant,
                                                  st.bot,        since,      error ? 1500 : rating->rating};
                              if (auto p = queue.join(e)) open(*p);
                              armSweep();
                            });
}

// Puts the pair the queue made into a room.
void Rooms::open(const MatchQueue::Pair& p) {
  auto a = queued[p.first].lock(), b = queued[p.second].lock();
  queued.erase(p.first);
  queued.erase(p.second);
  // A queued session is taken out of the queue as it closes: both are there.
  if (a && b) open(*a, *b);
}

void Rooms::open(Session& a, Session& b) {
  uint64_t id = nextRoom++;
  Room& room = rooms[id];
  Session* both[] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    RoomSeat& st = seat(*both[k]);
    st.queued = false;
    st.room = id;
    st.participant = "p" + std::to_string(k + 1);
    st.bombs = {};
    st.dropNoted = false;
    st.lastHeard = Clock::now();
    room.members.push_back({both[k]->shared_from_this(), st.participant, st.name});
    room.accounts[k] = st.account;
    st.opponent = both[1 - k]->shared_from_this();
  }
  for (int k = 0; k < 2; ++k) {
    const Member& other = room.members[static_cast<size_t>(1 - k)];
    qproto::Writer w;
    w.boolean(true).u64(id).str(seat(*both[k]).participant).u16(1).str(other.id).str(other.name);
    both[k]->notify(msg::RoomConnected, w);
    both[k]->notify(msg::PeersConnected, participantIds({other.id}));
  }
}

// A seat goes: it left (the others hear ParticipantLeft) or its connection is gone (they hear
// PeersDisconnected). A room nobody is left in is closed.
void Rooms::leave(Session& s, bool leftOnPurpose) {
  RoomSeat& st = seat(s);
  uint64_t id = st.room;
  std::string who = st.participant;
  release(s);
  auto it = rooms.find(id);
  if (it == rooms.end()) return;
  Room& room = it->second;
  if (room.members.size() == 2) judged(room, room.judge.gone(who == "p1" ? 0 : 1));
  std::string name;
  room.members.erase(std::remove_if(room.members.begin(), room.members.end(),
                                    [&](const Member& m) {
                                      if (m.id != who) return false;
                                      name = m.name;
                                      return true;
                                    }),
                     room.members.end());
  for (const Member& m : room.members)
    if (auto other = m.session.lock()) {
      // Nothing more goes to the one who left, whichever room it is in next.
      seat(*other).opponent.reset();
      if (leftOnPurpose) {
        qproto::Writer w;
        w.str(who).str(name);
        other->notify(msg::ParticipantLeft, w);
      } else {
        other->notify(msg::PeersDisconnected, participantIds({who}));
      }
    }
  if (room.members.empty()) rooms.erase(it);
}

// Whatever the session holds goes: its room (see leave) or its place in the queue.
void Rooms::vacate(Session& s, bool leftOnPurpose) {
  if (seat(s).room)
    leave(s, leftOnPurpose);
  else
    release(s);
}

// A room message costs a token; a connection that sends more than a game can is closed.
bool Rooms::spend(Session& s, RoomSeat& st, Clock::time_point now) {
  if (st.refilled == Clock::time_point{}) {
    st.tokens = limits.messageBurst;
  } else {
    double secs = std::chrono::duration<double>(now - st.refilled).count();
    st.tokens = std::min(limits.messageBurst, st.tokens + secs * limits.messagesPerSecond);
  }
  st.refilled = now;
  if (st.tokens < 1) {
    s.close(qproto::ByeReason::RateLimit, "too many room messages");
    return false;
  }
  st.tokens -= 1;
  return true;
}

void Rooms::relay(RoomSeat& st, std::string_view data, Clock::time_point now) {
  st.lastHeard = now;
  if (!st.room) return;
  auto other = st.opponent.lock();
  if (!other) return;
  if (!st.bombs.pass(data)) {
    if (!st.dropNoted)
      serverLog(LogLevel::Warn, "room " + std::to_string(st.room) + ": " + st.participant +
                                    " sent bombs no lock of its made; they are not relayed");
    st.dropNoted = true;
    return;
  }
  if (auto it = rooms.find(st.room); it != rooms.end())
    judged(it->second, it->second.judge.heard(st.participant == "p1" ? 0 : 1, data));
  qproto::Writer w;
  w.str(st.participant).bytes(data);
  other->notify(msg::RoomMessage, w);
}

void Rooms::judged(const Room& room, std::optional<int> loser) {
  if (!loser) return;
  int64_t lost = room.accounts[*loser], won = room.accounts[1 - *loser];
  server.storeBackend().run([won, lost](Stores& s) { s.ratings.rateRound(won, lost); },
                            [](const std::string* error) {
                              if (error)
                                serverLog(LogLevel::Error,
                                          "rooms: a round's ratings were not kept: " + *error);
                            });
}

// Seats not heard for the silence limit are dead connections: both sides are told the other has
// gone, and the silent one loses its seat. The queue is paired again (bots after their wait).
void Rooms::sweepOnce() {
  Clock::time_point now = Clock::now();
  std::vector<std::shared_ptr<Session>> silent;
  for (auto& [id, room] : rooms)
    for (const Member& m : room.members)
      if (auto s = m.session.lock())
        if (now - seat(*s).lastHeard > limits.silence) silent.push_back(s);
  for (auto& s : silent) {
    RoomSeat& st = seat(*s);
    std::vector<std::string> others;
    if (auto it = rooms.find(st.room); it != rooms.end())
      for (const Member& m : it->second.members)
        if (m.id != st.participant) others.push_back(m.id);
    serverLog("room " + std::to_string(st.room) + ": " + st.participant + " not heard for " +
              std::to_string(limits.silence.count()) + " ms; its peer is told it is gone");
    leave(*s, false);
    s->notify(msg::PeersDisconnected, participantIds(others));
  }
  if (shared())
    sweepShared(now);
  else
    for (const MatchQueue::Pair& p : queue.sweep(now)) open(p);
}

// Alone, only while a room is open or someone waits: an idle server (the game's own, above all)
// sleeps. A node of several beats its presence from the sweep, so it always runs there.
void Rooms::armSweep() {
  if (sweeping || (!shared() && rooms.empty() && queue.size() == 0)) return;
  sweeping = true;
  sweep.expires_after(limits.sweep);
  sweep.async_wait([this](const asio::error_code& e) {
    // Cancelled only when the rooms go with their server: touch nothing then.
    if (e) return;
    sweeping = false;
    sweepOnce();
    armSweep();
  });
}

void installRooms(Server& server, RoomLimits limits) {
  auto rooms = std::make_shared<Rooms>(server, limits);
  server.gauge("quarrow_rooms", "battle rooms open",
               [rooms] { return static_cast<double>(rooms->rooms.size()); });
  server.onNodeStart([rooms](const NodeOptions& o) {
    rooms->startShared(o);
    rooms->armSweep();
  });
  server.onDrain([rooms](std::function<void()> finished) {
    if (!rooms->shared()) return finished();
    rooms->goodbye(std::move(finished));
  });

  server.handle(msg::QuickMatch, {"QuickMatch", true, [rooms](Session& s, Request& r) {
                                    int minOpponents = r.body.u8(), maxOpponents = r.body.u8();
                                    uint32_t variant = r.body.u32();
                                    bool bot = r.body.boolean();
                                    if (!s.bodyOk(r)) return;
                                    if (minOpponents != 1 || maxOpponents != 1)
                                      return s.refuse(r, Status::BadRequest, "a match is for one opponent");
                                    RoomSeat& st = Rooms::seat(s);
                                    if (st.queued || st.room || !st.awaiting.empty())
                                      return s.refuse(r, Status::Busy, "already matching or in a room");
                                    st.account = s.account()->id;
                                    st.name = s.account()->name;
                                    st.variant = variant;
                                    st.bot = bot;
                                    if (rooms->shared()) return rooms->joinShared(s, r);
                                    int& held = rooms->seatsOfAccount[s.account()->id];
                                    if (held >= rooms->limits.seatsPerAccount)
                                      return s.refuse(r, Status::Busy, "this account is in enough rooms");
                                    ++held;
                                    st.holds = st.queued = true;
                                    rooms->queued[s.id()] = s.shared_from_this();
                                    s.reply(r, Status::Ok);
                                    qproto::Writer w;
                                    w.u8(20);
                                    s.notify(msg::RoomProgress, w);
                                    rooms->queueRated(s);
                                  }});

  server.handle(msg::RoomAt, {"RoomAt", true, [rooms](Session& s, Request& r) { rooms->redeem(s, r); }});

  server.handle(msg::LeaveRoom, {"LeaveRoom", true, [rooms](Session& s, Request& r) {
                                   if (!s.bodyOk(r)) return;
                                   rooms->leave(s, true);
                                   s.reply(r, Status::Ok);
                                 }});

  server.handle(msg::RoomSend, {"RoomSend", true, [rooms](Session& s, Request& r) {
                                  std::string data = r.body.bytes(qproto::kRoomMessageBytes);
                                  if (!s.bodyOk(r)) return;
                                  RoomSeat& st = Rooms::seat(s);
                                  Clock::time_point now = Clock::now();
                                  if (rooms->spend(s, st, now)) rooms->relay(st, data, now);
                                }});

  server.handle(msg::RoomBeat, {"RoomBeat", true, [rooms](Session& s, Request& r) {
                                  if (!s.bodyOk(r)) return;
                                  Rooms::seat(s).lastHeard = Clock::now();
                                }});

  server.onSessionClosed([rooms](Session& s) { rooms->vacate(s, false); });
  // Signing out is leaving: the queue entry and the room go with the account.
  server.onSignOut([rooms](Session& s) { rooms->vacate(s, true); });
  rooms->armSweep();
}

}  // namespace qsrv

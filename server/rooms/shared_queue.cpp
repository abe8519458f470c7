// The rooms of a node among several: the quick-match queue and the seats per account are in the match
// store (Redis), where every node pairs against the same entries. A pair's room opens on the node of
// the one who waited longer; the other player is told "room at NODE with TICKET" and comes there on a
// connection of its own. Nodes leave each other messages in the store (read at every beat, 250 ms),
// keep their presence fresh, and tell the players they sent to a node that has died that their
// opponent is gone.
#include <openssl/rand.h>

#include <cstdio>
#include <set>

#include "server/protocol/messages.h"
#include "server/protocol/room_messages.h"
#include "server/rooms/room_state.h"

namespace qsrv {
namespace {

using qproto::Status;
namespace msg = qproto::msg;

// What one node asks of another.
enum Ask : uint8_t {
  kOpenHere = 'P',  // both players are yours: open their room
  kExpect = 'O',    // your player's opponent comes with this ticket
  kSendAway = 'A',  // tell your player where the room is
  kRequeue = 'Q',   // the pair fell through: queue your player again
};

constexpr auto kTicketTime = std::chrono::seconds(10);
// A ticket may arrive before its room is known here: it waits this long (nodes read their messages
// every beat).
constexpr auto kEarlyTime = std::chrono::seconds(2);
constexpr int kSeatRefreshBeats = 8;  // 2 s: well within the seat time

std::string newTicket() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw std::runtime_error("no random bytes for a ticket");
  std::string out;
  char hex[3];
  for (unsigned char c : b) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    out += hex;
  }
  return out;
}

std::string sessionSeat(const std::string& node, uint64_t session) {
  return node + "/" + std::to_string(session);
}
std::string ticketSeat(const std::string& node, const std::string& ticket) {
  return node + "/t/" + ticket;
}

MatchStore& matchOf(Stores& s) {
  if (!s.match) throw std::runtime_error("the store has no shared queue");
  return *s.match;
}

}  // namespace

void Rooms::startShared(const NodeOptions& o) {
  node = o.address;
  link = o.matchBackend(server.io());
  rules.botWaitMs = limits.botWait.count();
  rules.seatsPerAccount = limits.seatsPerAccount;
  serverLog("rooms: the quick-match queue is shared; players reach this node at " + node);
}

void Rooms::call(const char* what, std::function<void(MatchStore&)> job, std::function<void()> done) {
  link->run([job = std::move(job)](Stores& s) { job(matchOf(s)); },
            [this, what, done = std::move(done)](const std::string* error) {
              if (error)
                return serverLog(LogLevel::Warn, std::string("rooms: ") + what + " failed: " + *error);
              if (done) done();
            });
}

std::shared_ptr<Session> Rooms::queuedHere(uint64_t session) {
  auto it = queued.find(session);
  if (it == queued.end()) return nullptr;
  auto s = it->second.lock();
  queued.erase(it);
  if (s) seat(*s).queued = false;
  return s;
}

void Rooms::dropSeat(const std::string& member) {
  auto it = heldSeats.find(member);
  if (it == heldSeats.end()) return;
  SeatRef ref{it->second, member};
  heldSeats.erase(it);
  call("giving a seat back", [ref](MatchStore& m) { m.releaseSeat(ref); });
}

void Rooms::joinShared(Session& s, Request& r) {
  RoomSeat& st = seat(s);
  st.visiting.clear();
  visitors.erase(s.id());
  enter(s, s.defer(r));
}

void Rooms::enter(Session& s, std::optional<Deferred> d) {
  RoomSeat& st = seat(s);
  // Queued before the store has it, so that a close meanwhile takes it out again: the calls of this
  // node run one after another.
  st.queued = true;
  st.seat = sessionSeat(node, s.id());
  queued[s.id()] = s.shared_from_this();
  QueueEntry e{node, s.id(), st.account, st.variant, st.bot, st.name, 0};
  auto joined = std::make_shared<MatchStore::Joined>();
  std::weak_ptr<Session> weak = s.shared_from_this();
  link->run(
      [e, seatName = st.seat, joined, rules = rules](Stores& stores) {
        QueueEntry rated = e;
        rated.rating = stores.ratings.rating(e.account).rating;
        *joined = matchOf(stores).join(rated, seatName, rules);
      },
      [this, d, e, joined, weak](const std::string* error) mutable {
        auto session = weak.lock();
        bool mine = session && seat(*session).queued && queued.count(e.session);
        if (!error && !joined->busy) {
          if (mine) holdSeat(sessionSeat(node, e.session), e.account);
          if (mine && d) {
            d->reply(Status::Ok);
            qproto::Writer w;
            w.u8(20);
            session->notify(msg::RoomProgress, w);
          }
          // A pair is placed even when this player has gone: the other is queued again.
          if (joined->pair) place(*joined->pair);
          return;
        }
        if (error) {
          serverLog(LogLevel::Warn, "rooms: a quick match failed: " + *error);
          // It may have reached the store before the answer was lost.
          call("a queue entry taken out", [e](MatchStore& m) { m.leave(e); });
          SeatRef ref{e.account, sessionSeat(node, e.session)};
          call("giving a seat back", [ref](MatchStore& m) { m.releaseSeat(ref); });
        }
        if (!mine) return;
        queued.erase(e.session);
        RoomSeat& held = seat(*session);
        held.queued = false;
        held.seat.clear();
        if (!d) return;
        if (error)
          d->refuse(Status::ServerError, "the server could not do that now");
        else
          d->refuse(Status::Busy, "this account is in enough rooms");
      });
}

void Rooms::releaseShared(Session& s, RoomSeat& st) {
  if (st.queued) {
    QueueEntry e{node, s.id(), st.account, st.variant, st.bot, st.name, 0};
    call("a queue entry taken out", [e](MatchStore& m) { m.leave(e); });
  }
  if (!st.seat.empty()) dropSeat(st.seat);
  st.seat.clear();
  if (!st.awaiting.empty()) {
    // The player on the way finds no room: its ticket is refused.
    if (auto it = expected.find(st.awaiting); it != expected.end()) {
      dropSeat(ticketSeat(node, st.awaiting));
      expected.erase(it);
    }
    st.awaiting.clear();
  }
  visitors.erase(s.id());
  st.visiting.clear();
}

void Rooms::tell(const std::string& to, const qproto::Writer& w) {
  std::string m(w.data());
  call("a message to another node", [to, m](MatchStore& ms) { ms.send(to, m); });
}

void Rooms::place(const MatchPair& p) {
  const QueueEntry &a = p.first, &b = p.second;
  if (a.node == b.node) {
    if (a.node == node) return openHere(a.session, b.session);
    qproto::Writer w;
    w.u8(kOpenHere).u64(a.session).u64(b.session);
    return tell(a.node, w);
  }
  // One of them has left this node meanwhile: the other (on another node) waits again.
  for (const auto& [gone, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
    if (gone->node == node && !queued.count(gone->session)) {
      qproto::Writer w;
      w.u8(kRequeue).u64(other->session);
      return tell(other->node, w);
    }
  std::string ticket = newTicket();
  // The second player's seat is held for the room from now on, by the room's node.
  SeatRef from{b.account, sessionSeat(b.node, b.session)};
  std::string to = ticketSeat(a.node, ticket);
  call("a seat moved", [from, to, rules = rules](MatchStore& m) { m.moveSeat(from, to, rules); });
  if (a.node == node) {
    expectVisitor(a.session, ticket, b.account, b.name);
  } else {
    qproto::Writer w;
    w.u8(kExpect).u64(a.session).str(ticket).i64(b.account).str(b.name);
    tell(a.node, w);
  }
  if (b.node == node) {
    sendAway(b.session, a.node, ticket);
  } else {
    qproto::Writer w;
    w.u8(kSendAway).u64(b.session).str(a.node).str(ticket);
    tell(b.node, w);
  }
}

void Rooms::openHere(uint64_t first, uint64_t second) {
  auto a = queuedHere(first), b = queuedHere(second);
  if (a && b) return open(*a, *b);
  if (a) enter(*a, std::nullopt);
  if (b) enter(*b, std::nullopt);
}

void Rooms::expectVisitor(uint64_t first, const std::string& ticket, int64_t account,
                          const std::string& name) {
  holdSeat(ticketSeat(node, ticket), account);
  auto a = queuedHere(first);
  if (!a) return dropSeat(ticketSeat(node, ticket));
  seat(*a).awaiting = ticket;
  expected[ticket] = {a, account, name, RoomClock::now() + kTicketTime};
  seatEarly(RoomClock::now());
}

void Rooms::sendAway(uint64_t session, const std::string& host, const std::string& ticket) {
  auto b = queuedHere(session);
  // One that has gone is not waited for long: the room's node queues its player again.
  if (!b) return;
  RoomSeat& st = seat(*b);
  // Its seat has moved to the room's node, which keeps it fresh now.
  heldSeats.erase(st.seat);
  st.seat.clear();
  st.visiting = host;
  visitors[b->id()] = b;
  qproto::Writer w;
  w.str(host).str(ticket);
  b->notify(msg::RoomAt, w);
}

void Rooms::requeue(uint64_t session) {
  if (auto s = queuedHere(session)) enter(*s, std::nullopt);
}

void Rooms::redeem(Session& s, Request& r) {
  std::string at = r.body.str(qproto::kNodeAddressBytes), ticket = r.body.str(qproto::kTicketBytes);
  if (!s.bodyOk(r)) return;
  if (!shared() || at != node) return s.refuse(r, Status::NotFound, "no room waits here with that ticket");
  Deferred d = s.defer(r);
  // The player may come before this node has read the message that its room waits for it.
  if (!expected.count(ticket)) {
    early.push_back({ticket, d, RoomClock::now() + kEarlyTime});
    return;
  }
  seatVisitor(s, d, ticket);
}

void Rooms::seatVisitor(Session& s, Deferred& d, const std::string& ticket) {
  RoomSeat& st = seat(s);
  if (st.queued || st.room || !st.awaiting.empty())
    return d.refuse(Status::Busy, "already matching or in a room");
  auto it = expected.find(ticket);
  if (it == expected.end() || it->second.account != s.account()->id)
    return d.refuse(Status::NotFound, "no room waits here with that ticket");
  Expected e = it->second;
  expected.erase(it);
  auto first = e.first.lock();
  if (!first || seat(*first).awaiting != ticket) {
    dropSeat(ticketSeat(node, ticket));
    return d.refuse(Status::NotFound, "the other player has gone");
  }
  seat(*first).awaiting.clear();
  st.account = s.account()->id;
  st.name = s.account()->name;
  st.seat = ticketSeat(node, ticket);
  holdSeat(st.seat, st.account);
  d.reply(Status::Ok);
  open(*first, s);
}

// The tickets that came before their room was known here: seated once it is, refused once too late.
void Rooms::seatEarly(RoomClock::time_point now) {
  for (auto it = early.begin(); it != early.end();) {
    bool known = expected.count(it->ticket) != 0;
    if (!known && it->until > now) {
      ++it;
      continue;
    }
    Early e = std::move(*it);
    it = early.erase(it);
    auto s = e.answer.session();
    if (!s) continue;
    if (known)
      seatVisitor(*s, e.answer, e.ticket);
    else
      e.answer.refuse(Status::NotFound, "no room waits here with that ticket");
  }
}

void Rooms::heard(const std::string& message) {
  qproto::Reader r(message);
  uint8_t kind = r.u8();
  uint64_t session = r.u64();
  if (kind == kOpenHere) {
    uint64_t second = r.u64();
    if (r.done()) return openHere(session, second);
  } else if (kind == kExpect) {
    std::string ticket = r.str(qproto::kTicketBytes);
    int64_t account = r.i64();
    std::string name = r.str(qproto::kDisplayNameBytes);
    if (r.done()) return expectVisitor(session, ticket, account, name);
  } else if (kind == kSendAway) {
    std::string host = r.str(qproto::kNodeAddressBytes), ticket = r.str(qproto::kTicketBytes);
    if (r.done()) return sendAway(session, host, ticket);
  } else if (kind == kRequeue) {
    if (r.done()) return requeue(session);
  }
  serverLog(LogLevel::Warn, "rooms: a message from another node could not be read; ignored");
}

void Rooms::beat() {
  if (beating || leaving) return;
  beating = true;
  std::vector<SeatRef> seats;
  if (beats++ % kSeatRefreshBeats == 0)
    for (const auto& [member, account] : heldSeats) seats.push_back({account, member});
  std::set<std::string> hosts;
  for (const auto& [id, weak] : visitors)
    if (auto s = weak.lock()) hosts.insert(seat(*s).visiting);
  std::vector<std::string> watched(hosts.begin(), hosts.end());
  auto heardNow = std::make_shared<MatchStore::Beat>();
  auto pairs = std::make_shared<std::vector<MatchPair>>();
  link->run(
      [node = node, seats, watched, heardNow, pairs, rules = rules](Stores& s) {
        *heardNow = matchOf(s).beat(node, seats, watched, rules);
        *pairs = matchOf(s).sweep(rules);
      },
      [this, heardNow, pairs](const std::string* error) {
        beating = false;
        if (error) {
          if (!linkDown) serverLog(LogLevel::Error, "rooms: the shared queue cannot be reached: " + *error);
          linkDown = true;
          return;
        }
        if (linkDown) serverLog("rooms: the shared queue is reached again");
        linkDown = false;
        for (const std::string& m : heardNow->inbox) heard(m);
        // The players sent to a node that has died lost their room with it: to them it is their
        // opponent who has gone.
        for (const std::string& gone : heardNow->gone)
          for (auto it = visitors.begin(); it != visitors.end();) {
            auto s = it->second.lock();
            if (s && seat(*s).visiting != gone) {
              ++it;
              continue;
            }
            if (s) {
              serverLog("rooms: node " + gone + " is gone; its room's player from here is told");
              seat(*s).visiting.clear();
              s->notify(msg::PeersDisconnected, participantIds({}));
            }
            it = visitors.erase(it);
          }
        for (const MatchPair& p : *pairs) place(p);
        seatEarly(RoomClock::now());
      });
}

void Rooms::goodbye(std::function<void()> finished) {
  leaving = true;
  std::vector<SeatRef> seats;
  for (const auto& [member, account] : heldSeats) seats.push_back({account, member});
  heldSeats.clear();
  link->run(
      [node = node, seats](Stores& s) {
        MatchStore& m = matchOf(s);
        for (const SeatRef& ref : seats) m.releaseSeat(ref);
        m.goodbye(node);
      },
      [finished = std::move(finished)](const std::string* error) {
        if (error) serverLog(LogLevel::Warn, "rooms: saying goodbye to the other nodes failed: " + *error);
        finished();
      });
}

void Rooms::sweepShared(RoomClock::time_point now) {
  // A room whose second player never came: its first player waits in the queue again.
  for (auto it = expected.begin(); it != expected.end();) {
    if (it->second.until > now) {
      ++it;
      continue;
    }
    std::string ticket = it->first;
    auto first = it->second.first.lock();
    it = expected.erase(it);
    dropSeat(ticketSeat(node, ticket));
    if (first && seat(*first).awaiting == ticket) {
      seat(*first).awaiting.clear();
      enter(*first, std::nullopt);
    }
  }
  beat();
}

}  // namespace qsrv

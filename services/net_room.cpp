/*
 * Takes a quick match from request to end, mostly as server notices turned into the game's room
 * callbacks. createQuickGame signs in if needed and sends the request; a later notice either opens
 * the room on the home connection or names another node, for which a second connection is made.
 * matching_ says the game still wants a room and inRoom_ that it has one; handlers test them so
 * that late notices and answers do nothing. Callbacks left with a connection also hold a weak
 * reference to alive_, since they can outlast this object.
 */
#include "services/net_room.h"

#include "engine/log.h"
#include "engine/world.h"
#include "server/core/address.h"
#include "server/protocol/messages.h"
#include "server/protocol/room_messages.h"
#include "server/protocol/wire.h"
#include "services/bot_opponent.h"
#include "services/network_games.h"

namespace msg = qproto::msg;
using qproto::Status;

namespace {
// A count larger than the body can hold ends the loop at the first failed read, not after up to
// 65535 rounds. The list may then be partial, so callers check r.done() before using it.
std::vector<std::string> readIds(qproto::Reader& r) {
  std::vector<std::string> ids;
  uint16_t n = r.u16();
  for (uint16_t i = 0; i < n && r.ok(); ++i) ids.push_back(r.str(qproto::kParticipantIdBytes));
  return ids;
}

void badNotice(const char* what) {
  eng::Log(std::string("room: the server's ") + what + " could not be read; ignored");
}
}  // namespace

NetworkRoom::NetworkRoom(NetworkGames& games) : games_(games) {}

// The home connection outlives the room and would go on beating. One to another node needs no such
// call: it is destroyed along with there_.
NetworkRoom::~NetworkRoom() {
  if (qnet::GamesConnection* c = games_.connection()) c->setBeat(0, 0);
}

// Without a connection listening_ stays false, so the next quick match tries again. Once set, it
// keeps a second pass from adding another onState handler, which would report each loss twice;
// onNotice merely replaces.
void NetworkRoom::listen() {
  qnet::GamesConnection* c = games_.connection();
  if (listening_ || !c) return;
  listening_ = true;
  listenOn(c);
  std::weak_ptr<bool> alive = alive_;
  c->onNotice(msg::RoomAt, [alive, this](const std::string& body) {
    if (!alive.lock()) return;
    qproto::Reader r(body);
    std::string node = r.str(qproto::kNodeAddressBytes), ticket = r.str(qproto::kTicketBytes);
    if (!r.done()) return badNotice("room address");
    if (matching_ && !inRoom_) goTo(node, ticket);
  });
}

// The raw c in these handlers is sound because c itself stores them, so they cannot run after it
// is gone.
void NetworkRoom::listenOn(qnet::GamesConnection* c) {
  std::weak_ptr<bool> alive = alive_;
  auto on = [c, alive, this](uint16_t type, auto handler) {
    c->onNotice(type, [alive, this, handler](const std::string& body) {
      if (alive.lock()) handler(body);
    });
  };
  on(msg::RoomProgress, [this](const std::string& body) {
    qproto::Reader r(body);
    float p = r.u8();
    if (!r.done()) return badNotice("room progress");
    if (matching_) deliverRoomEvent("room setup progress", events_.setupProgress, p);
  });
  on(msg::RoomConnected, [this](const std::string& body) {
    qproto::Reader r(body);
    bool ok = r.boolean();
    // The values from here on are not used, but they must be read in this order for r.done() to
    // accept the body.
    r.u64();
    r.str(qproto::kParticipantIdBytes);
    uint16_t n = r.u16();
    for (uint16_t i = 0; i < n && r.ok(); ++i) {
      r.str(qproto::kParticipantIdBytes);
      r.str(qproto::kDisplayNameBytes);
    }
    if (!r.done()) return badNotice("room connected");
    if (!matching_) return;
    // The flag and the heartbeat are set before the event: a callback that leaves the room at once
    // clears both, and setting them afterwards would undo that.
    inRoom_ = ok;
    if (ok)
      if (qnet::GamesConnection* conn = roomConnection())
        conn->setBeat(msg::RoomBeat, qproto::kRoomBeatMs / 1000.0);
    deliverRoomEvent("room connected", events_.connected, ok);
  });
  on(msg::PeersConnected, [this](const std::string& body) {
    qproto::Reader r(body);
    std::vector<std::string> ids = readIds(r);
    if (!r.done()) return badNotice("peers connected");
    if (inRoom_) deliverRoomEvent("peers connected", events_.peersConnected, ids);
  });
  on(msg::ParticipantLeft, [this](const std::string& body) {
    qproto::Reader r(body);
    r.str(qproto::kParticipantIdBytes);
    std::string name = r.str(qproto::kDisplayNameBytes);
    if (!r.done()) return badNotice("participant left");
    if (inRoom_) deliverRoomEvent("participant left", events_.participantLeft, name);
  });
  on(msg::PeersDisconnected, [this](const std::string& body) {
    qproto::Reader r(body);
    std::vector<std::string> ids = readIds(r);
    if (!r.done()) return badNotice("peers disconnected");
    if (inRoom_) deliverRoomEvent("peers disconnected", events_.peersDisconnected, ids);
  });
  on(msg::RoomMessage, [this](const std::string& body) {
    qproto::Reader r(body);
    std::string sender = r.str(qproto::kParticipantIdBytes);
    std::vector<uint8_t> data = r.byteVector(qproto::kRoomMessageBytes);
    if (!r.done()) return badNotice("room message");
    if (inRoom_) deliverRoomEvent("room message", events_.message, true, sender, data);
  });
  // A lost connection is a lost room: the peer is gone as far as this side can tell.
  c->onState([alive, this, c](bool up) {
    // While there_ exists, losing the home connection does not end the room.
    if (up || !alive.lock() || c != roomConnection()) return;
    if (inRoom_) return closed();
    // The room's node could not be reached for the seat.
    if (matching_ && there_) failed();
  });
}

// Null when there is neither a node's connection nor a home one, so callers check.
qnet::GamesConnection* NetworkRoom::roomConnection() {
  return there_ ? there_.get() : games_.connection();
}

// Reaches the seat in steps: connect, sign in with the home account's token, then present node and
// ticket. Any step that fails ends the match through failed().
void NetworkRoom::goTo(const std::string& node, const std::string& ticket) {
  qsrv::HostPort at;
  std::optional<std::string> token = games_.token();
  qnet::GamesConnection* home = games_.connection();
  if (!home || !token || !qsrv::parseHostPort(node, at)) {
    eng::Log("room: the server named a room at " + node + " that cannot be reached; ignored");
    return failed();
  }
  eng::Log("room: the room is at " + node);
  qnet::ConnectionOptions o = home->options();
  o.host = at.host;
  o.port = at.port;
  there_ = std::make_unique<qnet::GamesConnection>(o, games_.inbox());
  // The new connection is already dialling on its own thread, but its state changes come through
  // the inbox to this thread, so handlers added before this method returns miss none.
  listenOn(there_.get());
  std::weak_ptr<bool> alive = alive_;
  qnet::GamesConnection* c = there_.get();
  // Once: a connection to it that comes back later finds the ticket used.
  auto asked = std::make_shared<bool>(false);
  c->onState([alive, this, c, asked, token = *token, node, ticket](bool up) {
    if (!up || *asked || !alive.lock() || c != there_.get() || !matching_ || inRoom_) return;
    *asked = true;
    qproto::Writer w;
    w.bytes(token);
    c->request(msg::SignIn, w.take(), [alive, this, c, node, ticket](Status s, const std::string&) {
      if (!alive.lock() || c != there_.get() || !matching_) return;
      if (s != Status::Ok) return failed();
      qproto::Writer t;
      t.str(node).str(ticket);
      c->request(msg::RoomAt, t.take(), [alive, this, c](Status seated, const std::string&) {
        // Only a refusal matters here; a granted seat shows itself by the RoomConnected notice on
        // this connection.
        if (alive.lock() && c == there_.get() && matching_ && seated != Status::Ok) failed();
      });
    });
  });
}

// Clearing matching_ first keeps the failure to one event. If the link drops during sign-in, the
// ServerError answer comes first and lands here; the state change that follows finds matching_
// false and does nothing.
void NetworkRoom::failed() {
  matching_ = false;
  deliverRoomEvent("room connected", events_.connected, false);
}

// The beat must be stopped by hand, as the connection reconnects by itself and would resume
// beating for a room that is lost. The empty list stands for a loss on this side, with no peer
// named.
void NetworkRoom::closed() {
  inRoom_ = false;
  if (qnet::GamesConnection* c = roomConnection()) c->setBeat(0, 0);
  deliverRoomEvent("peers disconnected", events_.peersDisconnected, std::vector<std::string>{});
}

void NetworkRoom::createQuickGame(const ServiceCall& c, int minOpponents, int maxOpponents, int variant,
                                  RoomEvents events) {
  listen();
  // The last room's node, if it was another's, is left behind (nothing of this room goes there).
  there_.reset();
  events_ = std::move(events);
  matching_ = true;
  inRoom_ = false;
  eng::Log(c.op + ": quick match for " + std::to_string(maxOpponents) + " opponent(s), variant " +
           std::to_string(variant));
  // On the game's own server nobody else plays: a bot comes to be the opponent.
  if (games_.embedded() && botLauncher()) botLauncher()(games_.address());
  if (games_.isAuthenticated()) return ask(minOpponents, maxOpponents, variant);
  // Matching needs the player's account: sign in first (the name dialog the first time).
  std::weak_ptr<bool> alive = alive_;
  games_.authenticate(ServiceCall{"login"}, [alive, this, minOpponents, maxOpponents, variant](bool ok) {
    // The player may have left while the sign-in was open; then no request goes out.
    if (!alive.lock() || !matching_) return;
    if (ok) return ask(minOpponents, maxOpponents, variant);
    matching_ = false;
    deliverRoomEvent("room connected", events_.connected, false);
  });
}

void NetworkRoom::ask(int minOpponents, int maxOpponents, int variant) {
  qnet::GamesConnection* c = games_.connection();
  if (!c) {
    matching_ = false;
    return deliverRoomEvent("room connected", events_.connected, false);
  }
  qproto::Writer w;
  // Both counts travel as one byte, so they must lie in 0 to 255: 256 would arrive as 0. A variant
  // of -1 goes out as 4294967295.
  w.u8(static_cast<uint8_t>(minOpponents))
      .u8(static_cast<uint8_t>(maxOpponents))
      .u32(static_cast<uint32_t>(variant));
  w.boolean(asBot);
  std::weak_ptr<bool> alive = alive_;
  c->request(msg::QuickMatch, w.take(), [alive, this](Status s, const std::string&) {
    // Ok only means the request was taken; the room itself comes later by notice. A connection
    // lost before the answer gives ServerError and so ends the match here.
    if (!alive.lock() || !matching_ || s == Status::Ok) return;
    matching_ = false;
    deliverRoomEvent("room connected", events_.connected, false);
  });
}

void NetworkRoom::sendReliableToAll(const ServiceCall&, const std::vector<uint8_t>& data) {
  qnet::GamesConnection* c = roomConnection();
  if (!inRoom_ || !c) return;
  qproto::Writer w;
  w.bytes(std::span<const uint8_t>(data));
  c->notify(msg::RoomSend, w.take());
}

void NetworkRoom::leaveRoom(const ServiceCall&) {
  bool was = matching_ || inRoom_;
  matching_ = inRoom_ = false;
  qnet::GamesConnection* c = roomConnection();
  if (!c) return;
  c->setBeat(0, 0);
  if (!was) return;
  // Moved out so that a new quick match can fill events_ before the answer comes. The answer's
  // status is ignored: even a ServerError for a lost connection reports the room as left.
  RoomEvents ev = std::move(events_);
  events_ = {};
  c->request(msg::LeaveRoom, "",
             [ev](Status, const std::string&) { deliverRoomEvent("left room", ev.leftRoom); });
}

void NetworkRoom::showWaitingRoom(const ServiceCall& c) {
  // The lobby is the game's own waiting room; the server has no screen of its own to show.
  eng::Log(c.op + ": the lobby is the waiting room");
}

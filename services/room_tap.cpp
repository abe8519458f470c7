/*
 * Wraps a room so that its events are copied to a recorder on their way to the game, and feeds
 * recorded events back to a listener in a replay. While a sink is set, tapRooms puts a wrapper
 * around the real room; the wrapper replaces the listener's functions with ones that first make a
 * record and then call the original. In a replay, PlaybackRoom takes the listener instead, and
 * each record goes to the function its kind names. The sink and the newest playback room are
 * shared through two global pointers.
 */
#include "services/room_tap.h"

#include <functional>

namespace {

// Neither pointer owns its object. The sink has to be taken off with setRoomTapSink(nullptr)
// before it is destroyed.
RoomTapSink* g_sink = nullptr;
PlaybackRoom* g_playback = nullptr;

// The sink is tested at each event, so a tap that outlives the recording just passes events on.
// The fill function runs only when there is a sink, which spares copying message data for nothing.
void tell(RoomRecord::Kind k, const std::function<void(RoomRecord&)>& fill = {}) {
  if (!g_sink) return;
  RoomRecord r;
  r.kind = k;
  if (fill) fill(r);
  g_sink->roomEvent(r);
}

// Only what the room tells the game is recorded; calls in the other direction go straight through.
class TappedRoom : public RoomService {
 public:
  explicit TappedRoom(std::unique_ptr<RoomService> inner) : inner_(std::move(inner)) {}
  bool available() const override { return inner_->available(); }
  void createQuickGame(const ServiceCall& c, int minOpponents, int maxOpponents, int variant,
                       RoomEvents e) override {
    // A function the listener left empty stays empty here, so its event is neither recorded nor
    // passed on.
    RoomEvents t;
    if (e.setupProgress)
      t.setupProgress = [f = e.setupProgress](float p) {
        // Recorded before it is passed on, here and in the handlers below: if the listener sets
        // off another event from inside this one, the records still stand in the order the events
        // came.
        tell(RoomRecord::Progress, [&](RoomRecord& r) { r.progress = p; });
        f(p);
      };
    if (e.connected)
      t.connected = [f = e.connected](bool ok) {
        tell(RoomRecord::Connected, [&](RoomRecord& r) { r.flag = ok; });
        f(ok);
      };
    if (e.peersConnected)
      t.peersConnected = [f = e.peersConnected](const std::vector<std::string>& ids) {
        tell(RoomRecord::PeersConnected, [&](RoomRecord& r) { r.ids = ids; });
        f(ids);
      };
    if (e.participantLeft)
      t.participantLeft = [f = e.participantLeft](const std::string& name) {
        tell(RoomRecord::ParticipantLeft, [&](RoomRecord& r) { r.text = name; });
        f(name);
      };
    if (e.peersDisconnected)
      t.peersDisconnected = [f = e.peersDisconnected](const std::vector<std::string>& ids) {
        tell(RoomRecord::PeersDisconnected, [&](RoomRecord& r) { r.ids = ids; });
        f(ids);
      };
    if (e.leftRoom)
      t.leftRoom = [f = e.leftRoom] {
        tell(RoomRecord::LeftRoom);
        f();
      };
    if (e.message)
      t.message = [f = e.message](bool reliable, const std::string& sender,
                                  const std::vector<uint8_t>& data) {
        tell(RoomRecord::Message, [&](RoomRecord& r) {
          r.flag = reliable;
          r.text = sender;
          r.data = data;
        });
        f(reliable, sender, data);
      };
    inner_->createQuickGame(c, minOpponents, maxOpponents, variant, std::move(t));
  }
  void sendReliableToAll(const ServiceCall& c, const std::vector<uint8_t>& data) override {
    inner_->sendReliableToAll(c, data);
  }
  void leaveRoom(const ServiceCall& c) override { inner_->leaveRoom(c); }
  void showWaitingRoom(const ServiceCall& c) override { inner_->showWaitingRoom(c); }
  RoomService* inner() { return inner_.get(); }

 private:
  std::unique_ptr<RoomService> inner_;
};

}  // namespace

// Has to be set before tapRooms is called, since a room handed out earlier has no tap and gets
// none later.
void setRoomTapSink(RoomTapSink* sink) {
  g_sink = sink;
}

std::unique_ptr<RoomService> tapRooms(std::unique_ptr<RoomService> inner) {
  // Only a run that records gets the tap (the harness's own room stays as it is).
  if (!g_sink || !inner || dynamic_cast<PlaybackRoom*>(inner.get())) return inner;
  return std::make_unique<TappedRoom>(std::move(inner));
}

RoomService* untappedRoom(RoomService* r) {
  // Takes off one tap. A room without one, or null, comes back as it is.
  auto* t = dynamic_cast<TappedRoom*>(r);
  return t ? t->inner() : r;
}

PlaybackRoom::PlaybackRoom() {
  g_playback = this;
}
PlaybackRoom::~PlaybackRoom() {
  // Only the newest room clears the pointer: with A made before B, destroying A leaves B active,
  // and destroying B leaves none even if A still exists.
  if (g_playback == this) g_playback = nullptr;
}
PlaybackRoom* PlaybackRoom::active() {
  return g_playback;
}

void PlaybackRoom::play(const RoomRecord& r) {
  deliverRoomRecord(events_, r);
}

void deliverRoomRecord(const RoomEvents& to, const RoomRecord& r) {
  // The kind decides which fields count: flag is the success for Connected but the reliability for
  // Message, and text is a display name or a sender. Functions the listener left empty are skipped
  // by deliverRoomEvent.
  switch (r.kind) {
    case RoomRecord::Progress:
      deliverRoomEvent("room progress", to.setupProgress, r.progress);
      break;
    case RoomRecord::Connected:
      deliverRoomEvent("room connected", to.connected, r.flag);
      break;
    case RoomRecord::PeersConnected:
      deliverRoomEvent("peers connected", to.peersConnected, r.ids);
      break;
    case RoomRecord::ParticipantLeft:
      deliverRoomEvent("participant left", to.participantLeft, r.text);
      break;
    case RoomRecord::PeersDisconnected:
      deliverRoomEvent("peers disconnected", to.peersDisconnected, r.ids);
      break;
    case RoomRecord::LeftRoom:
      deliverRoomEvent("left room", to.leftRoom);
      break;
    case RoomRecord::Message:
      deliverRoomEvent("room message", to.message, r.flag, r.text, r.data);
      break;
  }
}

/*
 * Connects the room service with the battle panel. findMatch asks for a room and hands over
 * callbacks that lead to the On... methods; once connected, the own card is sent and isActive is
 * set so that this happens once per room. Texts leave through SendData, and received bytes are
 * checked, decoded and passed by kind to a BattleManager method. A disconnect clears isActive,
 * ready for the next room.
 */
#include "modes/battle/rtm_manager.h"

#include <functional>

#include "engine/log.h"
#include "engine/type_builder.h"
#include "modes/battle/battle_manager.h"
#include "modes/battle/match_message.h"
#include "services/ad_mob_manager.h"

const eng::TypeInfo& RTMManager::Type() {
  using M = RTMManager;
  static const eng::TypeInfo t = eng::TypeBuilder<M>("RTMManager")
                                     .field("battlePanel", &M::battlePanel)
                                     .field("isActive", &M::isActive)
                                     .field("isFindMatch", &M::isFindMatch)
                                     .field("showingWaitingRoom", &M::showingWaitingRoom)
                                     .message(Msg::findMatch, &M::findMatch)
                                     .message("sendMessage", &M::sendMessage)
                                     .message("peersDisconnected", &M::peersDisconnected);
  return t;
}
QUARROW_COMPONENT(RTMManager)

namespace {
// Looked up anew for each call; null when the hub or its room service is absent, and the callers
// then do nothing.
RoomService* rooms() {
  AdMobManager* hub = AdMobManager::Instance();
  return hub ? hub->rooms() : nullptr;
}
}  // namespace

void RTMManager::findMatch() {
  RoomService* r = rooms();
  if (!r) return;
  // The room service keeps the callbacks, which may fire after this component is gone, so each
  // tests this reference before using it.
  eng::Ref<RTMManager> self(this);
  RoomEvents ev;
  ev.setupProgress = [self](float p) {
    if (self) self->OnRoomSetupProgress(p);
  };
  ev.connected = [self](bool ok) {
    if (self) self->OnRoomConnected(ok);
  };
  ev.peersConnected = [self](const std::vector<std::string>& ids) {
    if (self) self->OnPeersConnected(ids);
  };
  ev.participantLeft = [self](const std::string& name) {
    if (self) self->OnParticipantLeft(name);
  };
  ev.peersDisconnected = [self](const std::vector<std::string>& ids) {
    if (self) self->OnPeersDisconnected(ids);
  };
  ev.leftRoom = [self] {
    if (self) self->OnLeftRoom();
  };
  ev.message = [self](bool reliable, const std::string& sender, const std::vector<uint8_t>& data) {
    if (self) self->OnRealTimeMessageReceived(reliable, sender, data);
  };
  // One opponent exactly, variant 2.
  r->createQuickGame(ServiceCall{"findMatch", {1, 1, 2}}, 1, 1, 2, std::move(ev));
}

void RTMManager::sendMessage(const std::string& str) {
  SendData(str);
}

// Sends the bytes of the text without a terminator. The length is not checked here: a text above
// kMaxMessageBytes is refused by the receiving side. Without a room service the text is dropped.
void RTMManager::SendData(const std::string& str) {
  if (RoomService* r = rooms())
    r->sendReliableToAll(ServiceCall{"SendData", {str}}, {str.begin(), str.end()});
}

void RTMManager::leaveRoom() {
  if (RoomService* r = rooms()) r->leaveRoom(ServiceCall{"leaveRoom"});
}

void RTMManager::showWaitingRoom() {
  if (RoomService* r = rooms()) r->showWaitingRoom(ServiceCall{"showWaitingRoom"});
}

// Clearing isActive is what lets the next OnRoomConnected send the card again, as it returns early
// while the flag is set.
void RTMManager::peersDisconnected() {
  isActive = false;
  showingWaitingRoom = false;
  if (battlePanel) battlePanel->peersDisconnected();
}

// Progress means a room is still being set up, so it no longer counts as active, unless the
// waiting room is marked as showing.
void RTMManager::OnRoomSetupProgress(float) {
  if (!showingWaitingRoom) isActive = false;
}

void RTMManager::OnRoomConnected(bool success) {
  if (!success) {
    eng::Log("-------------------- OnRoomConnected Failed!! ");
    return;
  }
  // A repeated report for the same room stops here, so the opponent does not get the card twice.
  if (isActive) return;
  if (battlePanel) battlePanel->sendMyData();
  isActive = true;
  isFindMatch = false;
}

void RTMManager::OnPeersConnected(const std::vector<std::string>&) {}

// Only tells the panel; unlike peersDisconnected it leaves isActive as it is.
void RTMManager::OnParticipantLeft(const std::string& displayName) {
  eng::Log("OnParticipantLeft -------------------  " + displayName);
  if (battlePanel) battlePanel->peerLeft();
}

void RTMManager::OnPeersDisconnected(const std::vector<std::string>&) {
  peersDisconnected();
}

void RTMManager::OnLeftRoom() {
  eng::Log("OnLeftRoom -------------------  ");
}

void RTMManager::OnRealTimeMessageReceived(bool, const std::string&, const std::vector<uint8_t>& data) {
  // Tested before decoding, so an oversized message costs no more than a log line. 4096 bytes
  // still pass, 4097 do not.
  if (data.size() > match::kMaxMessageBytes) {
    eng::Log("room message of " + std::to_string(data.size()) + " bytes refused: longer than " +
             std::to_string(match::kMaxMessageBytes));
    return;
  }
  std::string text = match::decodeUtf8({reinterpret_cast<const char*>(data.data()), data.size()});
  match::Kind kind = match::kindOf(text);
  // Has to return before the table below: None has the value 6, while kReaders ends at index 5.
  // Text without a kind word is dropped without a log line.
  if (kind == match::Kind::None) return;
  std::optional<std::string> payload = match::payloadOf(text);
  if (!payload) {
    eng::Log(std::string("room message ") + match::kindWord(kind) + " without \"$\" refused");
    return;
  }
  if (!battlePanel) return;
  // The readers by kind, in the order of match::Kind.
  using Reader = void (BattleManager::*)(const std::string&);
  static constexpr Reader kReaders[] = {&BattleManager::setUser,       &BattleManager::receiveParkBlock,
                                        &BattleManager::gameResult,    &BattleManager::receiveReplay,
                                        &BattleManager::receiveAttack, &BattleManager::receiveBoom};
  // The enum value is the index, so PARK (1) picks receiveParkBlock. A new kind needs its entry at
  // the same position here and in match::Kind.
  const Reader read = kReaders[static_cast<size_t>(kind)];
  // The handler gets the payload as raw text, in a string that lasts only for this call.
  std::invoke(read, *battlePanel, *payload);
}

#pragma once
// The one object of the battle scene that talks to the games service's room: it asks for a quick
// match, hears the room's events, sends texts as bytes and hands every text that arrives to the
// battle controller by its kind.
#include <string>
#include <vector>

#include "engine/component.h"

class BattleManager;

class RTMManager : public eng::ComponentT<RTMManager> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* findMatch = "findMatch";
  };

  eng::Ref<BattleManager> battlePanel;
  // The own card has been sent for the room being joined; a repeated connected event sends no second.
  bool isActive = false;
  bool isFindMatch = false;
  // While set, setup progress leaves isActive alone; nothing sets it, a peer disconnect clears it.
  bool showingWaitingRoom = false;

  void findMatch();
  void sendMessage(const std::string& str);
  void SendData(const std::string& str);
  void peersDisconnected();
  void leaveRoom();
  void showWaitingRoom();

  // --- the room's events
  void OnRoomSetupProgress(float progress);
  void OnRoomConnected(bool success);
  void OnPeersConnected(const std::vector<std::string>& participantIds);
  void OnParticipantLeft(const std::string& displayName);
  void OnPeersDisconnected(const std::vector<std::string>& participantIds);
  void OnLeftRoom();
  void OnRealTimeMessageReceived(bool reliable, const std::string& sender, const std::vector<uint8_t>& data);

  bool wantsUpdate() const override { return false; }
};

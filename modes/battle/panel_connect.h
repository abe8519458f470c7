#pragma once
// The lobby: the own card while a match is being made, then the opponent's card and the countdown to
// the round; the exit button appears when nothing has come for a while.
#include <string>

#include "engine/component.h"
#include "engine/ui/widget.h"

class BattleManager;

class Panel_connect : public eng::ComponentT<Panel_connect> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* setMyData = "setMyData";
    static constexpr const char* init = "Init";
    static constexpr const char* setGuest = "setGuest";
    static constexpr const char* resetGuest = "resetGuest";
    static constexpr const char* stopCountdown = "stopCountdown";
    static constexpr const char* enableExit = "enableExit";
    static constexpr const char* gamePlay = "gamePlay";
  };

  eng::Ref<BattleManager> manager;
  eng::Ref<eng::GameObject> myObj;
  eng::Ref<eng::GameObject> guestObj;
  eng::Ref<eng::GameObject> loading;
  eng::Ref<eng::GameObject> exitBtn;
  eng::Ref<eng::UITexture> guestTexture;

  void Update() override;

  void Init();
  void setMyData();
  void findMatch();
  void enableExit();
  void setGuest(const std::string& userData);
  void resetGuest(const std::string& userData);
  void gamePlay();
  void conneting() {}
  void setProfileImg(const std::string& url, eng::Ref<eng::UITexture> texture);
  void setProfileImg2(const std::string& url);
  // The countdown to a round is called off (the player went back to the menu).
  void stopCountdown();

 private:
  // Fills the opponent's card; false when the card is not one.
  bool fillGuest(const std::string& userData);
};

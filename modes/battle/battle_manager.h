#pragma once
// The battle's controller: the play core with the battle's own steps (no hold, a fixed fall, the move
// test that stops at the top row, its lock routine that reports each piece and sends attacks), a
// mirror well of the opponent's, bombs and their rows, and the round flow of a match between two
// games: start, win and loss, the replay handshake, the opponent leaving, pause and the ways home.
// Its operations live in a few files, one concern each (battle_manager_*.cpp).
#include <string>
#include <vector>

#include "core/play_core.h"
#include "modes/battle/attack_check.h"
#include "modes/battle/match_message.h"

class RTMManager;

class BattleManager : public eng::ComponentT<BattleManager, PlayCore> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg : PlayCore::Msg {
    static constexpr const char* sendData = "sendData";
  };

  std::string countryCode;
  int guestScore = 0;
  int winCount = 0;
  int loseCount = 0;
  int pointCount = 0;
  eng::Ref<eng::GameObject> menuPanel;
  eng::Ref<eng::GameObject> missionEffect;  // not used in the battle
  eng::Ref<eng::GameObject> levelupEffect;  // not used in the battle
  eng::Ref<eng::GameObject> waitTxt;
  eng::Ref<eng::GameObject> replayRequestImg;
  eng::Ref<eng::GameObject> guestBgPanel;
  IntGrid g_grid;
  std::vector<std::vector<eng::Ref<Block_BG>>> g_blocks;
  eng::Ref<eng::GameObject> myObj;
  eng::Ref<eng::GameObject> guestObj;
  eng::Ref<eng::GameObject> connectPanel;
  int sameCount = 0;  // not used
  bool isRequestReplay = false;
  bool isReceiveReplay = false;
  eng::Ref<RTMManager> manager;
  std::string guestData;
  eng::Ref<eng::GameObject> boomEffect;
  eng::Ref<eng::GameObject> boom;
  eng::Ref<eng::GameObject> tEffect;
  eng::Ref<eng::GameObject> inviteObj;
  std::string playerName;     // not used
  bool isInviteShow = false;  // not used
  // The ranking panel the menu's ranking button opens (Panel_Rank).
  eng::Ref<eng::GameObject> rankPanel;

  // --- engine
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

  // --- the play core's steps
  bool aboveWellFree() const override { return false; }
  // After the round has ended a blocked spawn changes nothing (and sends no second result).
  void topOut() override {
    if (!gameEnd) lose();
  }
  void pieceLanded() override;
  const rules::ScoreTable& scoreTable() const override { return rules::kBattleScore; }
  void pieceLocks() override;
  eng::Routine takeRow(int row) override;
  void clearScored(int rows, long long points) override;
  void lockEnds() override;
  void gameReset() override;
  void gameOver() override;
  void showGameOver() override {}
  eng::Routine continueRemove() override;
  void devKeys(const eng::Input& in) override;
  void backKey() override;
  void pauseGame() override;
  // The battle handles the app going to the background itself (OnApplicationPause).
  void APP_PAUSE() override {}
  void replayGame() override;

  // --- stage (battle_manager.cpp)
  void makeStage();
  void setPos();

  // --- lock and attacks (battle_manager_lock.cpp)
  void sendParkBlock(const std::string& data);
  void attack(int num);
  void receiveBoom(const std::string& str);
  eng::Routine attackUp(int num);
  void boomBlock(Block_BG* block);
  void boomBlockMsg(eng::GameObject* block);

  // --- mirror well (battle_manager_mirror.cpp)
  void receiveParkBlock(const std::string& r_data);
  void receiveAttack(const std::string& str);

  // --- round flow (battle_manager_round.cpp)
  void lose();
  void win();
  void gameResult(const std::string& yn);
  void gameWin();
  void replayClick();
  void receiveReplay(const std::string& userData);
  void peerLeft();
  void peersDisconnected();
  void resumeGame();
  void homeClick();
  void homeClick2();
  void homeClick3();
  void setSound(eng::GameObject* obj);

  // --- menu, lobby and cards (battle_manager_cards.cpp)
  void getCountryCode();
  void menuInit();
  void setMyRank();
  void matchStart();
  void showRanking();
  void sendMyData();
  void conneting() { sendMyData(); }
  void sendData();
  void setUser(const std::string& userData);
  void setGuest();
  void resetGuest();
  void findMatch();
  void waintingFriend();
  void loadInvitations() {}
  void setRuseltObj(bool yn);
  void setProfileImg(const std::string& url, eng::Ref<eng::UITexture> texture);
  void setProfileImg2(const std::string& url, eng::Ref<eng::UITexture> texture);

  // The own player card as sent in "USER$" and "REPLAY$", and the local player's name and picture.
  std::string myCard() const;
  static std::string myName();
  static std::string myAvatar();
  // Whether the battle's own lock routine is running (from the lock until its "PARK$" is sent).
  bool lockRunning() const { return locking_; }

  // --- mirror checks: when set, every "PARK$" sent keeps the own well as it was sent and every
  // "PARK$" applied keeps the mirror, as texts of the cells' looks (row 0 first), for this round.
  // The round start puts the last round's lists aside in lastSentWells and lastMirrorWells.
  bool keepWells = false;
  std::vector<std::string> sentWells;
  std::vector<std::string> mirrorWells;
  std::vector<std::string> lastSentWells;
  std::vector<std::string> lastMirrorWells;
  std::string wellText() const;
  std::string mirrorText() const;

 private:
  // Bomb rows that landed while a lock routine ran; they enter once it has sent its "PARK$".
  int deferredRows_ = 0;
  // A replay asked for during a lock routine goes out once it has sent its "PARK$", so that the
  // opponent hears every message of this round before the request.
  bool replayAfterLock_ = false;
  bool locking_ = false;
  // The squares the lock under way wrote, for its "PARK$".
  std::vector<match::Square> lockSquares_;
  eng::RoutineId lockRoutine_;
  bool signedIn_ = false;  // as the hub last said
  std::vector<eng::RoutineId> attackRoutines_;
  // Whether the opponent's attacks could have happened, from its bomb messages and lock reports.
  attackcheck::AttackCheck attackCheck_;
  // The opponent's messages of a round that has begun on its side but not yet here; they are applied
  // after the own round start has wiped the mirror.
  bool guestRoundAhead_ = false;
  std::vector<std::pair<match::Kind, std::string>> heldMessages_;

  // Whether an opponent's message belongs to a round not yet begun here; it is then held.
  bool holdForNextRound(match::Kind kind, const std::string& payload);
  void applyHeld();
  void pushBombRow();
  void setRound(bool won);
  // The pause panel over a round that goes on (the wells in view, a line that says so) or over its
  // end (the cover and the card's panel, as the scene has them).
  void pauseLook(bool roundGoesOn);
  float blindAlpha_ = -1;  // the scene's cover, kept for the round's end
  // The line under the result card (waiting, not answered, left), shown with that text.
  void showWait(const std::string& text);
  // A rematch asked for and not answered in time: the player is told and offered a new match.
  eng::Routine waitForRivalAnswer(int ask);
  void newMatch();
  int replayAsk_ = 0;           // counts rematch requests, so a late check knows its own
  bool offerNewMatch_ = false;  // the replay button starts a new match instead
  void startReplay(double delay);
  void giveUpRound();
  void backToMenu(bool advert);
  void fillOwnCounts();
  void fillOwnCard(eng::GameObject* card, bool counts);
  void askRank(eng::GameObject* card);
  eng::Routine askResultRankAgain();
  void noticeSignIn();
};

// The life of a battle round on the scene Multi against the scripted room: matching, the cards, the
// start, wins and losses counted and posted, the replay handshake, the opponent leaving, pause, the
// back key, the ways home and the app going to the background.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/touch_area.h"
#include "support/battle_game.h"

namespace battle {
namespace {

using Round = Game;

// The one-second wait is pinned from both sides: nothing has gone out one frame short of it, and
// the card is there one frame later. sent() hands out the messages since its last call, so each
// check sees only what is new.
TEST_F(Round, MatchingSendsTheOwnCardASecondAfterTheRoomConnects) {
  bm->matchStart();
  frames(1);
  EXPECT_EQ(serviceCalls("findMatch"), std::vector<json>{json::array({1, 1, 2})});
  EXPECT_EQ(xOf("UI Root/menuPanel"), -3500);
  EXPECT_EQ(xOf("UI Root/connectPanel"), 0);
  EXPECT_EQ(spriteOf("UI Root/connectPanel/titleImg"), "title_matching_kr");
  ASSERT_EQ(room().answerConnected(true), "");
  frames(F(1) - 1);
  EXPECT_TRUE(sent().empty());
  frames(1);
  // The card's fields are parted by ^: name, NULL, level, country, wins, losses and points. A new
  // player has level 0 and three zero counts.
  EXPECT_EQ(sent(), std::vector<std::string>{"USER$Alice^NULL^0^kr^0^0^0"});
  // A repeated connected event of the same room sends no second card.
  ASSERT_EQ(room().answerConnected(true), "");
  // A second card would also be a second late, so looking right after the repeated event would
  // miss it.
  frames(F(1));
  EXPECT_TRUE(sent().empty());
}

// A failed connection sends no card and leaves the loading picture up, so the exit button that
// appears later is the player's way out of the panel.
TEST_F(Round, AFailedRoomIsOnlyLoggedAndTheExitButtonComesAfterThreeSeconds) {
  bm->matchStart();
  frames(1);
  EXPECT_FALSE(shown("UI Root/connectPanel/exitBtn"));
  ASSERT_EQ(room().answerConnected(false), "");
  frames(F(3));
  EXPECT_TRUE(shown("UI Root/connectPanel/exitBtn"));
  EXPECT_TRUE(shown("UI Root/connectPanel/loading"));
  EXPECT_TRUE(sent().empty());
}

TEST_F(Round, TheOpponentsCardFillsBothCardsAndTheRoundStartsThreeSecondsLater) {
  matchAndConnect();
  sent();
  receive("USER$" + kBob);
  EXPECT_TRUE(shown("UI Root/guestObj"));
  EXPECT_EQ(label("UI Root/guestObj/nameTxt"), "Bob");
  EXPECT_EQ(label("UI Root/guestObj/levelTxt"), "LV.30");
  EXPECT_EQ(spriteOf("UI Root/guestObj/flag"), "jp-hd");
  EXPECT_EQ(label("UI Root/guestObj/winCountTxt"), "5");
  EXPECT_EQ(label("UI Root/connectPanel/guestObj/point/pointTxt"), "17");
  EXPECT_FALSE(shown("UI Root/connectPanel/loading"));
  EXPECT_EQ(spriteOf("UI Root/connectPanel/titleImg"), "txt_ready_kr");
  // The countdown runs from the arrival of the opponent's card, not from the connection, and the
  // panel slides away in the same frame in which isStart turns true.
  frames(F(3) - 1);
  EXPECT_FALSE(bm->isStart);
  frames(1);
  EXPECT_TRUE(bm->isStart);
  EXPECT_EQ(xOf("UI Root/connectPanel"), -2500);
  EXPECT_FLOAT_EQ(bm->downTime, 0.6f);
}

// The second card comes 2 s into the first countdown, so the start moves from 3 s to 5 s after the
// first card. A first countdown left running would start the round only 1 s after the second card
// and fail the check one frame before the end.
TEST_F(Round, ASecondCardRestartsTheLobbyCountdown) {
  matchAndConnect();
  receive("USER$" + kBob);
  frames(F(2));
  receive("USER$" + kBob);
  frames(F(3) - 1);
  EXPECT_FALSE(bm->isStart);
  frames(1);
  EXPECT_TRUE(bm->isStart);
}

TEST_F(Round, ResultMessagesEndTheRoundOnceAndAreCountedStoredAndPosted) {
  // The text is the sender's own result, so it reads the other way round here: "END$lose" from the
  // opponent is a win on this side.
  struct Case {
    const char* text;
    bool won;
  } cases[] = {{"END$lose", true}, {"END$win", false}};
  for (const Case& c : cases) {
    // Each case needs a fresh game, or the second would begin with the counters and the ended
    // round of the first.
    SetUp();
    startRound();
    // Empties the list of recorded calls, so that the check below sees only what the end of the
    // round posts.
    serviceCalls("submitPoint");
    receive(c.text);
    EXPECT_TRUE(bm->gameEnd) << c.text;
    EXPECT_EQ(bm->winCount, c.won ? 1 : 0) << c.text;
    EXPECT_EQ(bm->loseCount, c.won ? 0 : 1) << c.text;
    // A win is worth 3 points and a loss 1, so a lost round still raises the total that is stored
    // and posted.
    EXPECT_EQ(bm->pointCount, c.won ? 3 : 1) << c.text;
    EXPECT_EQ(w->prefs->GetInt("pointCount"), bm->pointCount);
    EXPECT_EQ(w->prefs->GetInt(c.won ? "winCount" : "loseCount"), 1);
    EXPECT_EQ(serviceCalls("submitPoint"),
              std::vector<json>{json::array({"leaderboard_multirank", bm->pointCount})});
    EXPECT_EQ(spriteOf("UI Root/pausePanel/resultObj/resultImg"), c.won ? "win_kr" : "lose_kr");
    EXPECT_EQ(label("UI Root/myObj/winCountTxt"), std::to_string(bm->winCount));
    EXPECT_EQ(xOf("UI Root/pausePanel"), 0);
    EXPECT_FALSE(shown("UI Root/pausePanel/resumeBtn"));
    // More results of the same round change nothing.
    receive("END$lose");
    receive("END$win");
    // The sum catches a second count on either side, whichever of the two messages caused it.
    EXPECT_EQ(bm->winCount + bm->loseCount, 1);
    EXPECT_TRUE(serviceCalls("submitPoint").empty());
  }
}

TEST_F(Round, AToppedOutSpawnSendsTheLossAndBothToppingOutCountsOneLossEach) {
  startRound();
  // Rows 15 to 18 are filled at the top of the well, so the piece made next has no room and the
  // round is lost at the spawn.
  for (int r = 15; r < 19; ++r) fillRow(r, {0});
  bm->makeMoveBlock();
  EXPECT_EQ(sent(), std::vector<std::string>{"END$lose"});
  EXPECT_EQ(bm->loseCount, 1);
  EXPECT_EQ(label("UI Root/pausePanel/resultTxt"), "");
  // The opponent topped out too; its loss arrives after this round has ended.
  receive("END$lose");
  // The first result stands. Were the late message counted too, this round would be both a loss
  // and a win, worth 1 + 3 = 4 points.
  EXPECT_EQ(bm->winCount, 0);
  EXPECT_EQ(bm->pointCount, 1);
}

TEST_F(Round, ReplayAskedFirstHereStartsTwoAndAHalfSecondsAfterTheAnswer) {
  startRound();
  receive("END$lose");
  auto* area = find("UI Root/pausePanel/replayBtn")->GetComponent<eng::TouchArea>();
  area->press();
  area->release(true);
  frames(F(0.3));
  // The request carries a fresh card with the round just won already in it: 1 win, 0 losses, 3
  // points. The opponent can fill its panel from this message alone.
  EXPECT_EQ(sent(), std::vector<std::string>{"REPLAY$Alice^NULL^0^kr^1^0^3"});
  EXPECT_TRUE(shown("UI Root/pausePanel/waitTxt"));
  // A block left in the old well shows at the end of the test that the new round starts with an
  // empty one.
  fill(0, 0);
  receive("REPLAY$Bob^NULL^30^jp^5^3^18");
  EXPECT_EQ(xOf("UI Root/connectPanel"), 0);
  EXPECT_EQ(label("UI Root/connectPanel/guestObj/lose/loseTxt"), "3");
  // Here the countdown runs from the opponent's answer. When the opponent asks first, it runs for
  // 3 s from the own request instead.
  frames(F(2.5) - 1);
  EXPECT_TRUE(bm->gameEnd);
  frames(1);
  EXPECT_FALSE(bm->gameEnd);
  EXPECT_FALSE(shown("UI Root/pausePanel/waitTxt"));
  EXPECT_FALSE(shown("UI Root/pausePanel/replayRequestImg"));
  EXPECT_EQ(bm->grid[0][0], 0);
}

TEST_F(Round, ReplayAskedFirstThereStartsThreeSecondsAfterTheOwnRequest) {
  startRound();
  receive("END$win");
  receive("REPLAY$" + kBob);
  EXPECT_TRUE(shown("UI Root/pausePanel/replayRequestImg"));
  // The opponent's request alone only lights its picture; the result panel stays until this player
  // agrees as well.
  EXPECT_EQ(xOf("UI Root/pausePanel"), 0);
  bm->replayClick();
  frames(F(0.3));
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_EQ(xOf("UI Root/pausePanel"), -1500);
  // The click needs 0.3 s to become a request and the three seconds count from there, so the round
  // starts 3.3 s after replayClick.
  frames(F(3) - 1);
  EXPECT_TRUE(bm->gameEnd);
  frames(1);
  EXPECT_FALSE(bm->gameEnd);
  // Both flags must be down again, since a rematch needs a request from each side and a leftover
  // one would stand for consent to the next.
  EXPECT_FALSE(bm->isRequestReplay || bm->isReceiveReplay);
}

TEST_F(Round, AnOpponentWhoLeavesDuringPlayGivesTheWin) {
  startRound();
  ASSERT_EQ(room().answerParticipantLeft("Bob"), "");
  EXPECT_TRUE(bm->gameEnd);
  EXPECT_EQ(bm->winCount, 1);
  EXPECT_EQ(bm->pointCount, 3);
  EXPECT_FALSE(shown("UI Root/guestObj"));
  EXPECT_FALSE(find("UI Root/pausePanel/replayBtn")->GetComponent<eng::TouchArea>()->isEnabled);
  // The same departure told again as a disconnect counts nothing more.
  ASSERT_EQ(room().answerPeersDisconnected(), "");
  EXPECT_EQ(bm->winCount, 1);
}

TEST_F(Round, AnOpponentWhoLeavesOnTheResultScreenBlocksTheReplay) {
  startRound();
  receive("END$lose");
  receive("REPLAY$" + kBob);
  ASSERT_EQ(room().answerPeersDisconnected(), "");
  // The win is the one from "END$lose"; a departure after the round has ended adds none.
  EXPECT_EQ(bm->winCount, 1);
  EXPECT_FALSE(shown("UI Root/pausePanel/replayRequestImg"));
  EXPECT_FALSE(find("UI Root/pausePanel/replayBtn")->GetComponent<eng::TouchArea>()->isEnabled);
  EXPECT_LT(find("UI Root/pausePanel/replayBtn")->GetComponent<eng::UISprite>()->color.r, 1);
}

// The result screen says why the replay button is greyed once the rival has gone, however it went.
TEST_F(Round, AnOpponentWhoLeavesIsSaidToHaveLeft) {
  // The two flags choose when the rival goes and which of the two room events reports it. Both
  // events must lead to the same text and the same disabled button.
  struct Case {
    const char* name;
    bool onResult;
    bool disconnect;
  } cases[] = {{"left during play", false, false},
               {"closed the window on the result screen", true, true},
               {"left after asking for a rematch", true, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startRound();
    if (c.onResult) {
      receive("END$lose");
      receive("REPLAY$" + kBob);
      // With both requests in, the rematch is already due when the rival goes 0.3 s later, so the
      // departure has to undo it as well.
      bm->replayClick();
      frames(F(0.3));
    }
    ASSERT_EQ(c.disconnect ? room().answerPeersDisconnected() : room().answerParticipantLeft("Bob"), "");
    EXPECT_TRUE(shown("UI Root/pausePanel/waitTxt"));
    EXPECT_EQ(label("UI Root/pausePanel/waitTxt"), "YOUR RIVAL LEFT");
    EXPECT_FALSE(find("UI Root/pausePanel/replayBtn")->GetComponent<eng::TouchArea>()->isEnabled);
  }
}

// Both asked, so the rematch counts down; the rival leaves meanwhile (its side gave up waiting, or
// closed the window): no round starts with nobody in it, the result card comes back and says why.
TEST_F(Round, ARematchAgreedWhoseRivalLeavesBeforeItStartsDoesNotStart) {
  // The rival goes 1 s into a countdown of 3 s. The 5 s that follow run well past the planned
  // start, so a start still pending would show up as gameEnd turning false.
  for (bool disconnect : {false, true}) {
    SCOPED_TRACE(disconnect ? "disconnected" : "left");
    SetUp();
    startRound();
    receive("END$lose");
    receive("REPLAY$" + kBob);
    bm->replayGame();
    ASSERT_EQ(xOf("UI Root/connectPanel"), 0) << "the rematch counts down";
    frames(F(1));
    ASSERT_EQ(disconnect ? room().answerPeersDisconnected() : room().answerParticipantLeft("Bob"), "");
    frames(F(5));
    EXPECT_TRUE(bm->gameEnd) << "a round with nobody in it";
    EXPECT_EQ(xOf("UI Root/pausePanel"), 0);
    EXPECT_NE(xOf("UI Root/connectPanel"), 0);
    EXPECT_EQ(label("UI Root/pausePanel/waitTxt"), "YOUR RIVAL LEFT");
  }
}

// A rematch asked for says so at once, also when the request waits for a lock's report; unanswered
// for 15 s, the player is told and the replay button becomes a new match.
TEST_F(Round, AnUnansweredRematchOffersANewMatchAfterFifteenSeconds) {
  startRound();
  // Puts a piece on the floor and moves it down, which starts a lock. The result and the rematch
  // request then both arrive while that lock is running.
  bm->moveBlock->makeMoveBlock(7, 1);
  bm->setOrigin(bm->cellPos(1, 0));
  bm->downMoveBlock();
  ASSERT_TRUE(bm->lockRunning());
  receive("END$lose");
  bm->replayGame();
  EXPECT_TRUE(shown("UI Root/pausePanel/waitTxt"));
  EXPECT_EQ(label("UI Root/pausePanel/waitTxt"), "WAITING FOR YOUR RIVAL\u2026");
  until([&] { return !bm->lockRunning(); });
  auto texts = sent();
  // The request held back by the lock goes out once, neither lost nor doubled.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](auto& t) { return t.rfind("REPLAY$", 0) == 0; }), 1);
  // The 15 s count from the end of the lock, when the request could go out, and not from the
  // moment the player asked.
  frames(F(15) - 1);
  EXPECT_EQ(label("UI Root/pausePanel/waitTxt"), "WAITING FOR YOUR RIVAL\u2026");
  frames(1);
  EXPECT_EQ(label("UI Root/pausePanel/waitTxt"),
            "YOUR RIVAL DID NOT ANSWER\nPress the button for a new match");
  EXPECT_EQ(spriteOf("UI Root/pausePanel/replayBtn"), "btn_match1");
  auto* area = find("UI Root/pausePanel/replayBtn")->GetComponent<eng::TouchArea>();
  ASSERT_TRUE(area->isEnabled);
  // The same button has changed its meaning: it now leaves the ended round and looks for a new
  // opponent instead of asking the old one again.
  area->press();
  area->release(true);
  frames(F(0.3));
  EXPECT_FALSE(bm->isStart);
  EXPECT_EQ(xOf("UI Root/connectPanel"), 0) << "matching again";
  EXPECT_TRUE(room().matching);
}

// An answer in time starts the round as before, and no late offer follows it.
TEST_F(Round, ARematchAnsweredInTimeIsNotOfferedAsANewMatchLater) {
  startRound();
  receive("END$lose");
  bm->replayGame();
  frames(F(10));
  receive("REPLAY$" + kBob);
  frames(F(2.5));
  ASSERT_FALSE(bm->gameEnd);
  receive("END$lose");
  // This is 10 + 2.5 + 10 = 22.5 s after the request, past the 15 s limit. The second round is
  // ended first so that the result panel, where a forgotten timer would put its offer, is in use
  // again.
  frames(F(10));
  EXPECT_FALSE(shown("UI Root/pausePanel/waitTxt"));
  EXPECT_EQ(spriteOf("UI Root/pausePanel/replayBtn"), "btn_replay1");
}

// Unlike an agreed rematch, a first round keeps its countdown when the opponent goes: it starts 1
// + 2 = 3 s after the card. No win is counted, because no round was in play at the departure.
TEST_F(Round, AnOpponentWhoLeavesDuringTheLobbyCountdownDoesNotStopTheRound) {
  matchAndConnect();
  receive("USER$" + kBob);
  frames(F(1));
  ASSERT_EQ(room().answerParticipantLeft("Bob"), "");
  EXPECT_EQ(bm->winCount, 0);
  frames(F(2));
  EXPECT_TRUE(bm->isStart);
  EXPECT_FALSE(bm->gameEnd);
}

TEST_F(Round, TheBackKeyInTheMenuAndTheLobbyGoesToTheTitleWithoutLeavingTheRoom) {
  for (bool lobby : {false, true}) {
    SetUp();
    if (lobby) {
      matchAndConnect();
      receive("USER$" + kBob);
    }
    // Drops the events of the setup, so that only those caused by the key are searched.
    w->takeEvents();
    w->input.keyEvent(eng::Key::Escape, true);
    frames(1);
    bool title = false, left = false;
    for (auto& e : w->takeEvents()) {
      title = title || (e.contains("scene") && e["scene"] == "Title");
      left = left || (e.contains("service") && e["service"] == "leaveRoom");
    }
    EXPECT_TRUE(title) << lobby;
    EXPECT_FALSE(left) << lobby;
  }
}

// One key has three meanings by state: it pauses a round in play, resumes a paused one, and leaves
// an ended one for the menu, giving up the room.
TEST_F(Round, TheBackKeyPausesResumesAndLeavesAnEndedRoundForTheMenu) {
  startRound();
  bm->backKey();
  EXPECT_TRUE(bm->pause);
  EXPECT_EQ(label("UI Root/pausePanel/resultTxt"), "PAUSE");
  EXPECT_EQ(find("UI Root/pausePanel/homeBtn")->localPosition.y, -135);
  EXPECT_FALSE(shown("UI Root/pausePanel/replayBtn"));
  // The keys stand under the buttons; the battle has no hold, so neither has its legend.
  ASSERT_TRUE(shown("UI Root/pausePanel/keyLegend"));
  EXPECT_NE(label("UI Root/pausePanel/keyLegend").find("TURN Space"), std::string::npos);
  EXPECT_EQ(label("UI Root/pausePanel/keyLegend").find("HOLD"), std::string::npos);
  bm->backKey();
  EXPECT_FALSE(bm->pause);
  EXPECT_EQ(xOf("UI Root/pausePanel"), -1500);
  receive("END$lose");
  // The result's replay button stands where the legend was.
  EXPECT_FALSE(shown("UI Root/pausePanel/keyLegend"));
  // Clears earlier calls, so that the count at the end belongs to the back key alone.
  serviceCalls("leaveRoom");
  bm->backKey();
  EXPECT_FALSE(bm->isStart);
  EXPECT_EQ(xOf("UI Root/menuPanel"), 0);
  EXPECT_EQ(label("UI Root/menuPanel/myObj/win/winTxt"), "1");
  EXPECT_EQ(serviceCalls("leaveRoom").size(), 1u);
}

// The loss is sent as well as counted, because the opponent's side learns of its win from this
// message.
TEST_F(Round, LeavingARoundInPlayCountsItsLoss) {
  startRound();
  bm->homeClick2();
  EXPECT_EQ(sent(), std::vector<std::string>{"END$lose"});
  EXPECT_EQ(bm->loseCount, 1);
  EXPECT_FALSE(bm->isStart);
}

TEST_F(Round, GoingBackToTheMenuCallsOffARoundAboutToStart) {
  matchAndConnect();
  receive("USER$" + kBob);
  bm->homeClick3();
  // The whole countdown passes, so a start that was merely hidden behind the menu would be
  // noticed.
  frames(F(3));
  EXPECT_FALSE(bm->isStart);
  EXPECT_EQ(xOf("UI Root/menuPanel"), 0);
}

TEST_F(Round, TheAppInTheBackgroundLosesARoundInPlayAndChangesNothingAfterOne) {
  startRound();
  // The pause notice alone does not end a round; it is appHidden that tells a hidden app from a
  // window that only lost the focus.
  w->appHidden = true;
  w->notifyPause(true);
  EXPECT_EQ(sent(), std::vector<std::string>{"END$lose"});
  EXPECT_EQ(bm->loseCount, 1);

  SetUp();
  startRound();
  receive("END$lose");
  w->appHidden = true;
  w->notifyPause(true);
  // The loss message goes out even though this round was already won. The counts here stay as they
  // were, and a side whose round has ended ignores a late result.
  EXPECT_EQ(sent(), std::vector<std::string>{"END$lose"});
  EXPECT_EQ(bm->winCount, 1);
  EXPECT_EQ(bm->loseCount, 0);
}

TEST_F(Round, AWindowThatOnlyLostTheFocusPlaysOn) {
  startRound();
  w->notifyPause(true);
  EXPECT_FALSE(bm->gameEnd);
  EXPECT_FALSE(bm->pause);
}

TEST_F(Round, LevelBadgesUseSixtyIconsAndTurnRedAbove) {
  // The icons run from 1 to 60 and then start over in red: level 61 shows icon 1, while level 60
  // keeps icon 60, where a plain remainder by 60 would give 0. Red is recognised by a green part
  // of 0.
  struct Case {
    int level;
    const char* icon;
    bool red;
  } cases[] = {{60, "class_1_60", false}, {61, "class_1_1", true}, {30, "class_1_30", false}};
  for (const Case& c : cases) {
    std::string card = "Bob^NULL^" + std::to_string(c.level) + "^jp^0^0^0";
    // setGuest reads the card from guestData, so the badge can be tested without a room or a
    // round.
    bm->guestData = card;
    bm->setGuest();
    auto* icon = find("UI Root/guestObj/levelicon")->GetComponent<eng::UISprite>();
    EXPECT_EQ(icon->spriteName, c.icon);
    EXPECT_EQ(icon->color.g, c.red ? 0 : 1) << c.level;
    EXPECT_EQ(label("UI Root/guestObj/levelTxt"), "LV." + std::to_string(c.level));
  }
}

TEST_F(Round, WinIsNotBoundToAnyMessage) {
  EXPECT_EQ(bm->typeInfo().message("win"), nullptr);
}

struct DevRound : Game {
  // gtest constructs the fixture before it calls SetUp, so the switch is already set when the game
  // is made.
  DevRound() { devKeys = true; }
};

TEST_F(DevRound, NumberKeysSendAttacksAndAStartsARound) {
  matchAndConnect();
  // The key starts the round at once, with no card from an opponent and no countdown.
  w->input.keyEvent(eng::Key::A, true);
  frames(1);
  w->input.keyEvent(eng::Key::A, false);
  EXPECT_TRUE(bm->isStart);
  sent();
  // The digit of the key becomes the number in the attack message; the first and the last of the
  // four stand for the rest.
  for (eng::Key k : {eng::Key::Alpha1, eng::Key::Alpha4}) {
    w->input.keyEvent(k, true);
    frames(1);
    w->input.keyEvent(k, false);
  }
  EXPECT_EQ(sent(), (std::vector<std::string>{"BOOM$1", "BOOM$4"}));
}

TEST_F(Round, NumberKeysAndADoNothingWithoutDeveloperKeys) {
  matchAndConnect();
  w->input.keyEvent(eng::Key::A, true);
  w->input.keyEvent(eng::Key::Alpha2, true);
  frames(1);
  EXPECT_FALSE(bm->isStart);
  sent();
  // The digits are tried again in play, since silence before the start could simply mean that no
  // round was running.
  startRound();
  w->input.keyEvent(eng::Key::Alpha3, true);
  frames(1);
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace battle

// The battle menu, the matching steps on this side, the player cards and what fills them, and the
// opponent's messages held for a round that has begun on its side but not yet here.
#include "audio/play_snd.h"
#include "engine/log.h"
#include "engine/world.h"
#include "modes/battle/battle_manager.h"
#include "modes/battle/match_message.h"
#include "modes/battle/panel_connect.h"
#include "modes/battle/panel_rank.h"
#include "modes/battle/player_card.h"
#include "modes/battle/profile_picture.h"
#include "modes/battle/rtm_manager.h"
#include "services/ad_mob_manager.h"
#include "state/vars.h"

using namespace play;

namespace {

AdMobManager* hub() {
  return AdMobManager::Instance();
}

eng::GameObject* menuCard(const eng::Ref<eng::GameObject>& menuPanel) {
  return menuPanel ? menuPanel->FindChild("myObj") : nullptr;
}

}  // namespace

std::string BattleManager::myName() {
  AdMobManager* ad = hub();
  std::string n = ad && ad->games() ? ad->games()->playerDisplayName() : "";
  return n.empty() ? "Player" : n;
}

std::string BattleManager::myAvatar() {
  AdMobManager* ad = hub();
  return ad && ad->games() ? ad->games()->localPlayerImageUrl() : "";
}

std::string BattleManager::myCard() const {
  std::string avatar = myAvatar();
  return match::cardPayload({myName(), avatar.size() > 10 ? avatar : "NULL", Vars::level, countryCode,
                             winCount, loseCount, pointCount});
}

void BattleManager::fillOwnCounts() {
  card::setText(myObj.get(), "winCountTxt", std::to_string(winCount));
  card::setText(myObj.get(), "loseCountTxt", std::to_string(loseCount));
}

void BattleManager::fillOwnCard(eng::GameObject* c, bool counts) {
  card::setLevelBadge(c, Vars::level);
  card::setText(c, "nameTxt", myName());
  card::setFlag(c, countryCode);
  if (counts) {
    card::setText(c, "winTxt", std::to_string(winCount));
    card::setText(c, "loseTxt", std::to_string(loseCount));
    card::setText(c, "pointTxt", std::to_string(pointCount));
  }
  std::string avatar = myAvatar();
  if (avatar.size() > 10) setProfileImg(avatar, card::texture(c, "iconTexture"));
}

void BattleManager::askRank(eng::GameObject* c) {
  AdMobManager* ad = hub();
  if (!ad || !ad->games() || !c) return;
  eng::Ref<eng::GameObject> target(c);
  ad->games()->loadPlayerCenteredScores(ServiceCall{"loadMultiRank", {ad->allPointBoardId}},
                                        ad->allPointBoardId, 1, [target](std::optional<int> rank) {
                                          if (rank && target)
                                            card::setText(target.get(), "rankTxt", std::to_string(*rank));
                                        });
}

void BattleManager::menuInit() {
  fillOwnCounts();
  move(pausePanel, -1500, 0);
  move(connectPanel, -2500, 0);
  move(menuPanel, 0, 0);
  move(rankPanel, -3500, 0);
  eng::GameObject* c = menuCard(menuPanel);
  fillOwnCard(c, true);
  askRank(c);
  setActive(inviteObj, false);
  guestRoundAhead_ = false;
  heldMessages_.clear();
}

void BattleManager::setMyRank() {
  eng::GameObject* c = menuCard(menuPanel);
  std::string avatar = myAvatar();
  if (avatar.size() > 10) setProfileImg(avatar, card::texture(c, "iconTexture"));
  card::setText(c, "nameTxt", myName());
  askRank(c);
}

void BattleManager::noticeSignIn() {
  AdMobManager* ad = hub();
  bool in = ad && ad->isLogin;
  if (in && !signedIn_) {
    // Signed in while the battle shows (the first sign-in asked for by QUICK MATCH, or the connection
    // back): the cards filled before show the player's name now, not the placeholder's.
    setMyRank();
    if (connectPanel && connectPanel->localPosition.x == 0 && !isStart)
      connectPanel->SendMessage(Panel_connect::Msg::setMyData, {}, eng::SendOptions::DontRequireReceiver);
  }
  signedIn_ = in;
}

void BattleManager::matchStart() {
  eng::Log("-----------------------   matchStart");
  playSnd("snd_rot", 0.5f);
  move(menuPanel, -3500, 0);
  CancelInvoke();
  move(connectPanel, 0, 0);
  if (connectPanel)
    connectPanel->SendMessage(Panel_connect::Msg::init, {}, eng::SendOptions::DontRequireReceiver);
}

void BattleManager::showRanking() {
  playSnd("snd_rot", 0.5f);
  if (!rankPanel) return;
  move(rankPanel, 0, 0);
  rankPanel->SendMessage(Panel_Rank::Msg::makeList, {}, eng::SendOptions::DontRequireReceiver);
}

void BattleManager::sendMyData() {
  move(menuPanel, -3500, 0);
  CancelInvoke();
  move(connectPanel, 0, 0);
  resetGuest();
  // The in-game card was filled when the scene started, perhaps before the player had signed in.
  fillOwnCard(myObj.get(), false);
  // A new room: nothing held from an earlier one belongs to it.
  guestRoundAhead_ = false;
  heldMessages_.clear();
  if (connectPanel)
    connectPanel->SendMessage(Panel_connect::Msg::setMyData, {}, eng::SendOptions::DontRequireReceiver);
  Invoke(Msg::sendData, 1);
}

void BattleManager::sendData() {
  if (manager) manager->sendMessage("USER$" + myCard());
}

void BattleManager::setUser(const std::string& userData) {
  match::Parsed<match::PlayerCard> c = match::readCard(userData);
  if (!c) {
    eng::Log("USER$ refused: " + c.error);
    return;
  }
  guestData = userData;
  // The opponent starts its round 3 seconds after this card; what it sends from now on is of it.
  guestRoundAhead_ = true;
  setGuest();
  if (connectPanel)
    connectPanel->SendMessage(Panel_connect::Msg::setGuest, eng::MsgArg(userData),
                              eng::SendOptions::DontRequireReceiver);
}

void BattleManager::setGuest() {
  match::Parsed<match::PlayerCard> c = match::readCard(guestData);
  if (!c || !guestObj) return;
  guestObj->SetActive(true);
  eng::GameObject* g = guestObj.get();
  card::setLevelBadge(g, c->level);
  card::setText(g, "nameTxt", c->name);
  if (c->avatar.size() > 5) setProfileImg2(c->avatar, card::texture(g, "iconTexture"));
  card::setFlag(g, c->country);
  card::setText(g, "winCountTxt", std::to_string(c->wins));
  card::setText(g, "loseCountTxt", std::to_string(c->losses));
}

void BattleManager::resetGuest() {
  setActive(guestObj, false);
}

void BattleManager::findMatch() {
  move(connectPanel, 0, 0);
}

void BattleManager::waintingFriend() {
  move(connectPanel, 0, 0);
  if (connectPanel)
    connectPanel->SendMessage(Panel_connect::Msg::setMyData, {}, eng::SendOptions::DontRequireReceiver);
  if (manager) manager->showWaitingRoom();
}

void BattleManager::setRuseltObj(bool yn) {
  setText(resultTxt, "");
  if (resultTxt) resultTxt->gameObject->SetActive(false);
  setActive(resultObj, true);
  eng::GameObject* c = resultObj.get();
  fillOwnCard(c, true);
  // No rank until both results are on the board: one asked now would often put the loser first.
  card::setText(c, "rankTxt", "\u2026");
  StartCoroutine(askResultRankAgain());
  if (eng::GameObject* img = c ? c->FindChild("resultImg") : nullptr)
    if (auto* s = img->GetComponent<eng::UISprite>()) {
      s->spriteName = std::string(yn ? "win_" : "lose_") + Vars::countryCode;
      s->MakePixelPerfect();
    }
}

eng::Routine BattleManager::askResultRankAgain() {
  // The opponent posts its own result when this side's "END$" reaches it, a moment after this side's
  // post: asked only now, the loser of a round would often see itself ranked above its winner.
  co_await eng::wait(1.0);
  if (gameEnd && resultObj && resultObj->activeInHierarchy()) askRank(resultObj.get());
}

void BattleManager::setProfileImg(const std::string& url, eng::Ref<eng::UITexture> texture) {
  StartCoroutine(picture::fetch(url, texture));
}

void BattleManager::setProfileImg2(const std::string& url, eng::Ref<eng::UITexture> texture) {
  if (texture) texture->gameObject->SetActive(true);
  StartCoroutine(picture::fetch(url, texture));
}

bool BattleManager::holdForNextRound(match::Kind kind, const std::string& payload) {
  if (!guestRoundAhead_) return false;
  // Bounded: a round that never starts here must not let the opponent grow this without end.
  if (heldMessages_.size() < 256) heldMessages_.push_back({kind, payload});
  return true;
}

void BattleManager::applyHeld() {
  guestRoundAhead_ = false;
  std::vector<std::pair<match::Kind, std::string>> held = std::move(heldMessages_);
  heldMessages_.clear();
  for (auto& [kind, payload] : held) switch (kind) {
      case match::Kind::PARK:
        receiveParkBlock(payload);
        break;
      case match::Kind::ATTACK:
        receiveAttack(payload);
        break;
      case match::Kind::BOOM:
        receiveBoom(payload);
        break;
      case match::Kind::END:
        gameResult(payload);
        break;
      default:
        break;
    }
}

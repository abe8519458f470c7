/*
 * Runs the lobby from the search for an opponent to the start of the round. Init fills the own
 * card, asks the RTMManager object for a match and hides the exit button, which a delayed
 * enableExit brings back. When an opponent's card arrives, setGuest shows it through fillGuest and
 * schedules gamePlay, which moves the panel aside and resets the game. The delayed calls are the
 * shared state: fillGuest and stopCountdown cancel them, so their order against Invoke matters.
 */
#include "modes/battle/panel_connect.h"

#include "effects/img_local.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/battle/battle_manager.h"
#include "modes/battle/match_message.h"
#include "modes/battle/player_card.h"
#include "modes/battle/profile_picture.h"
#include "modes/battle/rtm_manager.h"
#include "state/vars.h"

// Invoke and SendMessage name their handlers by these strings, so a renamed entry must change
// together with its Msg constant and its senders.
const eng::TypeInfo& Panel_connect::Type() {
  using P = Panel_connect;
  static const eng::TypeInfo t = eng::TypeBuilder<P>("Panel_connect")
                                     .field("manager", &P::manager)
                                     .field("myObj", &P::myObj)
                                     .field("guestObj", &P::guestObj)
                                     .field("loading", &P::loading)
                                     .field("exitBtn", &P::exitBtn)
                                     .field("guestTexture", &P::guestTexture)
                                     .message(Msg::init, &P::Init)
                                     .message(Msg::setMyData, &P::setMyData)
                                     .message("findMatch", &P::findMatch)
                                     .message(Msg::enableExit, &P::enableExit)
                                     .message(Msg::setGuest, &P::setGuest)
                                     .message(Msg::resetGuest, &P::resetGuest)
                                     .message(Msg::gamePlay, &P::gamePlay)
                                     .message("conneting", &P::conneting)
                                     .message("setProfileImg2", &P::setProfileImg2)
                                     .message(Msg::stopCountdown, &P::stopCountdown);
  return t;
}
QUARROW_COMPONENT(Panel_connect)

namespace {
// An empty reference is skipped, so the panel also works with some of its parts not set.
void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void Panel_connect::Update() {
  // The A key starts a round at once: a developer's shortcut.
  if (eng::world().devKeys && eng::world().input.GetKeyDown(eng::Key::A)) gamePlay();
}

void Panel_connect::Init() {
  setMyData();
  findMatch();
  // Hidden last, yet not for good: setMyData has already scheduled enableExit, which shows the
  // button after its delay.
  setActive(exitBtn, false);
}

void Panel_connect::setMyData() {
  if (eng::world().app.isPhone && manager) {
    eng::GameObject* c = myObj.get();
    card::setLevelBadge(c, Vars::level);
    card::setText(c, "nameTxt", manager->myName());
    std::string avatar = manager->myAvatar();
    // The length test keeps placeholders such as "NULL" (4 characters) from being fetched as an
    // address.
    if (avatar.size() > 10) setProfileImg(avatar, card::texture(c, "iconTexture"));
    card::setFlag(c, manager->countryCode);
    card::setText(c, "winTxt", std::to_string(manager->winCount));
    card::setText(c, "loseTxt", std::to_string(manager->loseCount));
    card::setText(c, "pointTxt", std::to_string(manager->pointCount));
    setActive(guestObj, false);
    setActive(loading, true);
  }
  // Outside the phone check, so the way out appears on every platform and also without a manager.
  Invoke(Msg::enableExit, 3);
}

// Repeats the hiding of the guest card that setMyData does only on a phone. Without an RTMManager
// object the lobby just shows the waiting state.
void Panel_connect::findMatch() {
  setActive(guestObj, false);
  setActive(loading, true);
  showLocalPicture(gameObject->FindChild("titleImg"), "title_matching");
  if (eng::GameObject* rtm = eng::Find("RTMManager"))
    rtm->SendMessage(RTMManager::Msg::findMatch, {}, eng::SendOptions::DontRequireReceiver);
}

void Panel_connect::enableExit() {
  setActive(exitBtn, true);
}

bool Panel_connect::fillGuest(const std::string& userData) {
  // The card is read before anything on screen changes, so a refused one leaves the search display
  // and the exit timer as they were.
  match::Parsed<match::PlayerCard> c = match::readCard(userData);
  if (!c) return false;
  // Calls off the pending enableExit, which would otherwise bring back the button hidden on the
  // next line. setGuest schedules gamePlay only after this method returns, so the new countdown is
  // not hit.
  CancelInvoke();
  setActive(exitBtn, false);
  setActive(guestObj, true);
  setActive(loading, false);
  // The rival is found: the round starts in a moment.
  showLocalPicture(gameObject->FindChild("titleImg"), "txt_ready");
  eng::GameObject* g = guestObj.get();
  card::setLevelBadge(g, c->level);
  card::setText(g, "nameTxt", c->name);
  if (c->avatar.size() > 5) setProfileImg2(c->avatar);
  card::setFlag(g, c->country);
  card::setText(g, "winTxt", std::to_string(c->wins));
  card::setText(g, "loseTxt", std::to_string(c->losses));
  card::setText(g, "pointTxt", std::to_string(c->points));
  return true;
}

void Panel_connect::setGuest(const std::string& userData) {
  if (fillGuest(userData)) Invoke(Msg::gamePlay, 3);
}

// Shows the card without scheduling gamePlay. A countdown already running ends too, because
// fillGuest cancels the pending calls.
void Panel_connect::resetGuest(const std::string& userData) {
  fillGuest(userData);
}

void Panel_connect::gamePlay() {
  // The panel is moved aside, not switched off, and keeps its depth.
  gameObject->localPosition = {2000, 0, gameObject->localPosition.z};
  if (manager) manager->gameReset();
}

void Panel_connect::setProfileImg(const std::string& url, eng::Ref<eng::UITexture> texture) {
  StartCoroutine(picture::fetch(url, texture));
}

// Takes only the address, as a message handler with one text; the picture goes to guestTexture
// when the routine finishes.
void Panel_connect::setProfileImg2(const std::string& url) {
  StartCoroutine(picture::fetch(url, guestTexture));
}

void Panel_connect::stopCountdown() {
  CancelInvoke(Msg::gamePlay);
}

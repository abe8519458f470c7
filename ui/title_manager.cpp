/*
 * Turns button presses into scene loads, panel moves and service calls. A typical press plays a
 * click, then names a follow-up method that runs 0.3 s later through the type table. Flags such as
 * isSet and isExit record which panel is open, and Update reads them to decide what the back key
 * closes, so a panel and its flag must change together. Awake has to set Vars::screenWid before
 * Start scales the background with it. Adverts and game services are reached through AdMobManager,
 * and the menu keeps working when there is none.
 */
#include "ui/title_manager.h"

#include "audio/play_snd.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/animation.h"
#include "engine/world.h"
#include "services/ad_mob_manager.h"
#include "services/app_links.h"
#include "services/screens/house_ad_panels.h"
#include "state/vars.h"
#include "ui/keys_panel.h"
#include "ui/shop_panel.h"
#include "ui/toast.h"

const eng::TypeInfo& TitleManager::Type() {
  using T = TitleManager;
  // Built once, on the first call. The Msg constants serve both here and in the delayed calls, so
  // renaming one changes both ends together; a name written out as a literal has to be kept equal
  // to whatever sends it.
  static const eng::TypeInfo t = eng::TypeBuilder<T>("TitleManager")
                                     .field("sndBtn", &T::sndBtn)
                                     .field("bgmBtn", &T::bgmBtn)
                                     .field("ghostBtn", &T::ghostBtn)
                                     .field("leftBtn", &T::leftBtn)
                                     .field("rightBtn", &T::rightBtn)
                                     .field("nameTxt", &T::nameTxt)
                                     .field("exitPanel", &T::exitPanel)
                                     .field("shopPanel", &T::shopPanel)
                                     .field("bg", &T::bg)
                                     .field("blind", &T::blind)
                                     .field("settingPanel", &T::settingPanel)
                                     .field("isSet", &T::isSet)
                                     .field("isExit", &T::isExit)
                                     .field("selectRankPanel", &T::selectRankPanel)
                                     .field("isSelectLeaderBoard", &T::isSelectLeaderBoard)
                                     .field("isShop", &T::isShop)
                                     .field("starCountTxt", &T::starCountTxt)
                                     .field("resetPanel", &T::resetPanel)
                                     .field("isReset", &T::isReset)
                                     .field("keysPanel", &T::keysPanel)
                                     .field("isKeys", &T::isKeys)
                                     .message("keysClick", &T::keysClick)
                                     .message("closeKeysClick", &T::closeKeysClick)
                                     .message(Msg::openKeys, &T::openKeys)
                                     .message(Msg::closeKeys, &T::closeKeys)
                                     .message("startClick", &T::startClick)
                                     .message("levelClick", &T::levelClick)
                                     .message("arcadeClick", &T::arcadeClick)
                                     .message(Msg::battleClick, &T::battleClick)
                                     .message("replaysClick", &T::replaysClick)
                                     .message("settingClick", &T::settingClick)
                                     .message("closeSettingClick", &T::closeSettingClick)
                                     .message("setSound", &T::setSound)
                                     .message("setBgm", &T::setBgm)
                                     .message("setGhost", &T::setGhost)
                                     .message("changeName", &T::changeName)
                                     .message("setNameTxt", &T::setNameTxt)
                                     .message("setRight", &T::setRight)
                                     .message("setLeft", &T::setLeft)
                                     .message("reviewClick", &T::reviewClick)
                                     .message("moreGame", &T::moreGame)
                                     .message("CreateNewSnapshot", &T::CreateNewSnapshot)
                                     .message("ShowSavedGamesUI", &T::ShowSavedGamesUI)
                                     .message(Msg::selectLeaderBoard, &T::selectLeaderBoard)
                                     .message("leaderBoardClick", &T::leaderBoardClick)
                                     .message("arcadeLeaderBoardClick", &T::arcadeLeaderBoardClick)
                                     .message("closeSelectLeaderBoard", &T::closeSelectLeaderBoard)
                                     .message("achivementClick", &T::achivementClick)
                                     .message("openShop", &T::openShop)
                                     .message(ShopPanel::Notice::shopCloseBtn, &T::shopCloseBtn)
                                     .message("exitGame", &T::exitGame)
                                     .message("noClick", &T::noClick)
                                     .message("yesClick", &T::yesClick)
                                     .message("reset", &T::reset)
                                     .message("resetAskClick", &T::resetAskClick)
                                     .message("resetCancelClick", &T::resetCancelClick)
                                     .message(Msg::startGame, &T::startGame)
                                     .message(Msg::levelGame, &T::levelGame)
                                     .message(Msg::arcadeGame, &T::arcadeGame)
                                     .message(Msg::battleGame, &T::battleGame)
                                     .message(Msg::replaysScreen, &T::replaysScreen)
                                     .message(Msg::openSetting, &T::openSetting)
                                     .message(Msg::closeSetting, &T::closeSetting)
                                     .message(Msg::review, &T::review)
                                     .message("showAllRank", &T::showAllRank)
                                     .message(Msg::cancel, &T::cancel)
                                     .message(HousePromoView::Notice::cancelExit, &T::cancelExit)
                                     .message(Msg::exit, &T::exit)
                                     .message(Msg::quit, &T::quit)
                                     .message("setSndBtn", &T::setSndBtn)
                                     .message("setBgmBtn", &T::setBgmBtn)
                                     .message("setGhostBtn", &T::setGhostBtn)
                                     .message("setHandBtn", &T::setHandBtn);
  return t;
}
QUARROW_COMPONENT(TitleManager)

namespace {

// Where each panel waits while hidden.
constexpr eng::Vec3 kSettingHidden{-2500, 0, 0};
constexpr eng::Vec3 kExitHidden{-1500, 0, 0};
constexpr eng::Vec3 kRankHidden{-3500, 0, 0};
constexpr eng::Vec3 kResetHidden{-4500, 0, 0};
constexpr eng::Vec3 kKeysHidden{-5500, 0, 0};
// Hiding changes only a panel's position and leaves its active state alone, so the flags are what
// tells an open panel from a hidden one. The hidden places lie 1000 units apart, which keeps
// parked panels of up to that width from overlapping.
constexpr eng::Vec3 kShown{0, 0, 0};

// An unset reference is ignored, so a scene without one of the panels still runs. The flag that
// goes with the panel is left to the caller.
void place(const eng::Ref<eng::GameObject>& panel, const eng::Vec3& at) {
  if (panel) panel->localPosition = at;
}

void show(const eng::Ref<eng::GameObject>& panel) {
  if (!panel) return;
  // The move does not depend on the animation: a panel without a child named "panel", or whose
  // child has no UIAnimation, simply appears in place.
  panel->localPosition = kShown;
  // The panel's body pops in each time it is shown.
  if (eng::GameObject* body = panel->FindChild("panel"))
    if (auto* pop = body->GetComponent<eng::UIAnimation>()) pop->Play("open");
}

// Asked afresh at each use instead of being kept, and the result may be null: callers test it
// before using it.
AdMobManager* hub() {
  return AdMobManager::Instance();
}

// Operations of the hub that it may not offer yet are asked for by name, so that a missing one is
// logged instead of taking the menu down with it.
void askHub(const char* op) {
  AdMobManager* h = hub();
  if (!h) return;
  // The lookup goes through the hub's own type table, so op must match a message name there
  // exactly. It is called with an empty argument. Without a hub nothing happens at all, not even
  // the toast.
  const eng::MessageInfo* m = h->typeInfo().message(op);
  if (!m) {
    eng::Log(std::string("AdMobManager has no ") + op + " yet");
    showToast(kComingSoon);
    return;
  }
  m->call(*h, eng::MsgArg{});
}

// The games service (and for battle its rooms) exists in this build; otherwise the button says so.
bool gamesOffered(bool rooms = false) {
  AdMobManager* h = hub();
  // Read from left to right, each test guards the next one against a null pointer. With rooms set,
  // the games service alone is not enough: the rooms must exist and be available too. The refusal
  // toast is shown here, so callers just return on false.
  const bool ok =
      h && h->games() && h->games()->available() && (!rooms || (h->rooms() && h->rooms()->available()));
  if (!ok) showToast(kComingSoon);
  return ok;
}

// No hub counts as signed out.
bool signedIn() {
  AdMobManager* h = hub();
  return h && h->connectCheck();
}

// Signs in, then presses the button again for the player.
void loginThen(const eng::GameObject* title, const char* press) {
  // Only names are handed over, the object's and the message's, so the handler to press again must
  // be in the type table. It then runs from its top and repeats its own checks.
  if (AdMobManager* h = hub()) h->loginThen(title->name, press);
}

// For sound and music 0 means on and any other value off, the reverse of the ghost preference,
// which is why setGhostBtn picks its sprite itself.
const char* toggleSprite(int setting) {
  return setting == 0 ? "bt_soundon" : "bt_soundoff";
}

}  // namespace

// ------------------------------------------------------------------------------ scene start

void TitleManager::Awake() {
  // Only the first scene of the process fits the screen and reads the stored state.
  if (Vars::screenWid != 0) return;
  const eng::World& w = eng::world();
  if (w.screenWidth > 0 && w.screenHeight > 0) {
    // The width factor compares the screen with a 5:3 portrait shape: 1200 x 2000 gives 1.0 and
    // 1080 x 1920 gives about 0.94. The casts matter, since whole-number division would turn 1920
    // / 1080 into 1.
    Vars::screenWid = 1.6666666f / (static_cast<float>(w.screenHeight) / static_cast<float>(w.screenWidth));
  } else {
    eng::Log("TitleManager: the screen has no size; the layout keeps its own width");
    // Any value but 0 also marks the first start as done; with 0 left here the next title scene
    // would run this setup again.
    Vars::screenWid = 1.0f;
  }
  if (Vars::screenWid < 0.91f) {
    // Screens taller than about 1.83 times their width land here: 1080 x 2400 gives 0.75, which is
    // replaced by 1.0 with resize set. 1080 x 1920, at about 0.94, keeps its factor.
    Vars::screenWid = 1.0f;
    Vars::resize = true;
  }
  // Behind the guard at the top, so later title scenes keep what the run holds in memory.
  Vars::loadVars();
}

void TitleManager::Start() {
  // Puts the settings, keys and reset panels away and clears their flags, wherever the scene had
  // placed them.
  closeSetting();

  eng::PrefStore& p = eng::prefs();
  // The three values must be in Vars before the button setters below, which draw from there. The
  // ghost setting has no copy in Vars and is read from the store by its setter.
  Vars::snd = p.GetInt("snd");
  Vars::bgm = p.GetInt("bgm");
  Vars::hand = p.GetInt("hand");
  setSndBtn();
  setBgmBtn();
  setGhostBtn();
  setHandBtn();

  place(exitPanel, kExitHidden);
  place(selectRankPanel, kRankHidden);

  // Start runs for each title scene, so the search by name keeps Init from being repeated while
  // that object exists. Init comes before the first request for a banner.
  if (!eng::Find("AdMobManager"))
    if (AdMobManager* h = hub()) h->Init();
  if (AdMobManager* h = hub()) h->bannerShow();

  if (bg) bg->localScale = {Vars::screenWid, 1, 1};
  if (blind) blind->SetActive(false);
  if (starCountTxt) starCountTxt->text = std::to_string(Vars::starCount);
}

void TitleManager::Update() {
  // A sign-in or a new name shows in the open settings at once.
  if (isSet) setNameTxt();
  if (!eng::world().input.GetKeyDown(eng::Key::Escape)) return;
  // A full-screen advert owns the back key, and once the app is being left there is no way back.
  if (eng::Find("Panel_FullAd") || leaving_) return;
  // The order follows what lies on top. The keys and the reset question open over the settings, so
  // isSet is still true beneath them: with the question open, one back press closes the question
  // and the next one the settings. With nothing open the exit question appears, and a second press
  // takes it away. An open shop closes this way only while Vars::isIAP is false.
  if (isSelectLeaderBoard)
    closeSelectLeaderBoard();
  else if (isKeys) {
    // Waiting for a key, the back key only gives up the wait.
    KeysPanel* k = keysPanel ? keysPanel->GetComponent<KeysPanel>() : nullptr;
    // A true result means the press was used up by the wait, and the panel stays open. A panel
    // object without a KeysPanel is just closed.
    if (!k || !k->backKey()) closeKeys();
  } else if (isReset)
    resetCancelClick();
  else if (isSet)
    closeSetting();
  else if (!isShop && isExit)
    cancel();
  else if (!isShop)
    exitGame();
  else if (!Vars::isIAP)
    shopCloseBtn();
}

// ------------------------------------------------------------------------------ modes

void TitleManager::clickThen(const char* method) {
  playSnd("snd_rot", 0.5f);
  // The method is found by name when the time is up, so it must be in the type table. Until then
  // no state changes: after settingClick, for example, isSet stays false for 0.3 s.
  Invoke(method, 0.3);
}

void TitleManager::startClick() {
  clickThen(Msg::startGame);
}
void TitleManager::levelClick() {
  clickThen(Msg::levelGame);
}
void TitleManager::arcadeClick() {
  clickThen(Msg::arcadeGame);
}

void TitleManager::battleClick() {
  // Availability comes first, rooms included, so nobody is asked to sign in for a mode that cannot
  // start. After a sign-in this handler is pressed again, passes both checks and goes on to the
  // scene.
  if (!gamesOffered(true)) return;
  if (!signedIn()) {
    loginThen(gameObject, Msg::battleClick);
    return;
  }
  clickThen(Msg::battleGame);
}

void TitleManager::replaysClick() {
  clickThen(Msg::replaysScreen);
}
void TitleManager::replaysScreen() {
  eng::world().LoadScene("Replays");
}

void TitleManager::startGame() {
  eng::world().LoadScene("Main2");
}
void TitleManager::levelGame() {
  eng::world().LoadScene("StageSelect");
}
void TitleManager::arcadeGame() {
  eng::world().LoadScene("Arcade2");
}
void TitleManager::battleGame() {
  eng::world().LoadScene("Multi");
}

// ------------------------------------------------------------------------------ settings

void TitleManager::settingClick() {
  clickThen(Msg::openSetting);
}
void TitleManager::closeSettingClick() {
  clickThen(Msg::closeSetting);
}

void TitleManager::openSetting() {
  isSet = true;
  // The name is filled in before the panel appears; from then on Update refreshes it each frame
  // while isSet holds.
  setNameTxt();
  show(settingPanel);
}

void TitleManager::changeName() {
  playSnd("snd_rot", 0.5f);
  // The hub changes the name and nothing comes back here: the new one appears when Update next
  // calls setNameTxt.
  if (gamesOffered()) askHub("changeDisplayName");
}

void TitleManager::setNameTxt() {
  AdMobManager* h = hub();
  // The name is asked for only when the hub, its games service and a sign-in are all there. Each
  // other case gives an empty string, and so does a signed-in player with an empty name; both show
  // the fallback text.
  std::string name = h && h->games() && h->connectCheck() ? h->games()->playerDisplayName() : "";
  if (name.empty()) name = "NOT SIGNED IN";
  // This runs every frame while the settings are open, so the label is written only when the text
  // differs.
  if (nameTxt && nameTxt->text != name) nameTxt->text = name;
}

void TitleManager::keysClick() {
  clickThen(Msg::openKeys);
}
void TitleManager::closeKeysClick() {
  clickThen(Msg::closeKeys);
}

void TitleManager::openKeys() {
  isKeys = true;
  // Refreshed before it is shown, so the panel does not appear with old contents.
  if (KeysPanel* k = keysPanel ? keysPanel->GetComponent<KeysPanel>() : nullptr) k->refresh();
  show(keysPanel);
}

void TitleManager::closeKeys() {
  isKeys = false;
  // Gives up a wait for a key that may still be running. The result is ignored, unlike in Update,
  // because here the panel closes in either case.
  if (KeysPanel* k = keysPanel ? keysPanel->GetComponent<KeysPanel>() : nullptr) k->backKey();
  place(keysPanel, kKeysHidden);
}

void TitleManager::closeSetting() {
  // The keys belong to the settings too.
  closeKeys();
  isSet = false;
  place(settingPanel, kSettingHidden);
  // The reset question belongs to the settings: it never outlives them.
  isReset = false;
  place(resetPanel, kResetHidden);
}

void TitleManager::setSound() {
  // The click comes before the toggle: heard when effects go off, not when they come on.
  playSnd("snd_rot", 0.5f);
  // 0 is on, so the first press from a cleared store stores 1 and switches effects off. The store
  // is written at once because the next Start reads the value back from it.
  Vars::snd = Vars::snd == 0 ? 1 : 0;
  eng::prefs().SetInt("snd", Vars::snd);
  setSndBtn();
}

void TitleManager::setBgm() {
  playSnd("snd_rot", 0.5f);
  Vars::bgm = Vars::bgm == 0 ? 1 : 0;
  eng::prefs().SetInt("bgm", Vars::bgm);
  setBgmBtn();
}

void TitleManager::setGhost() {
  playSnd("snd_rot", 0.5f);
  eng::PrefStore& p = eng::prefs();
  // The store holds the only copy, and just 1 counts as on: 0 or any other value becomes 1, and 1
  // becomes 0.
  p.SetInt("ghost", p.GetInt("ghost") == 1 ? 0 : 1);
  setGhostBtn();
}

void TitleManager::setRight() {
  playSnd("snd_rot", 0.5f);
  // 0 stands for right and 1 for left. These two buttons choose instead of toggling, so pressing
  // the side already chosen changes nothing.
  Vars::hand = 0;
  eng::prefs().SetInt("hand", Vars::hand);
  setHandBtn();
}

void TitleManager::setLeft() {
  playSnd("snd_rot", 0.5f);
  Vars::hand = 1;
  eng::prefs().SetInt("hand", Vars::hand);
  setHandBtn();
}

void TitleManager::setSndBtn() {
  if (sndBtn) sndBtn->spriteName = toggleSprite(Vars::snd);
}

void TitleManager::setBgmBtn() {
  if (bgmBtn) bgmBtn->spriteName = toggleSprite(Vars::bgm);
}

void TitleManager::setGhostBtn() {
  if (ghostBtn) ghostBtn->spriteName = eng::prefs().GetInt("ghost") == 1 ? "bt_soundon" : "bt_soundoff";
}

void TitleManager::setHandBtn() {
  // The chosen side gets "bt_check_01" and the other "bt_check_02". For a value other than 0 or 1
  // both sprites stay as they are.
  const char* right = nullptr;
  const char* left = nullptr;
  if (Vars::hand == 0) {
    right = "bt_check_01";
    left = "bt_check_02";
  } else if (Vars::hand == 1) {
    right = "bt_check_02";
    left = "bt_check_01";
  } else {
    return;
  }
  if (rightBtn) rightBtn->spriteName = right;
  if (leftBtn) leftBtn->spriteName = left;
}

void TitleManager::resetAskClick() {
  playSnd("snd_rot", 0.5f);
  // isSet stays true beneath, so cancelling the question leads back to the open settings.
  isReset = true;
  show(resetPanel);
}

void TitleManager::resetCancelClick() {
  playSnd("snd_rot", 0.5f);
  isReset = false;
  place(resetPanel, kResetHidden);
}

void TitleManager::reset() {
  eng::PrefStore& p = eng::prefs();
  // Clears every preference, the sound, music, hand and ghost settings included. With zeros in
  // Vars, sound and music are on and the right hand is chosen.
  p.DeleteAll();
  Vars::bgm = Vars::snd = Vars::hand = Vars::level = Vars::levelCount = 0;
  p.SetInt("bestScore", 0);
  // What the run holds in memory follows the cleared store; otherwise the old stars and stage
  // clears would still show and be written back by the next credit or clear.
  Vars::loadVars();
  eng::Input& in = eng::world().input;
  // The input object holds its bindings in memory, where clearing the store does not reach them,
  // so both sets are put back to the base ones here.
  in.setBindings(in.baseBindings(), in.baseBindings());
  // The new scene's Start puts the panels away and redraws the buttons from the cleared store. Its
  // Awake returns early because screenWid is already set, so the stored state had to be loaded
  // again before this point.
  eng::world().LoadScene("Title");
  // The toast outlives the scene change, so the fresh title says what happened.
  showToast("ALL PROGRESS RESET");
}

// ------------------------------------------------------------------------------ links and services

void TitleManager::reviewClick() {
  clickThen(Msg::review);
}

void TitleManager::review() {
  eng::world().OpenURL(storeLink(appLinks().gamePackage));
}

void TitleManager::moreGame() {
  playSnd("snd_rot", 0.5f);
  eng::world().OpenURL(appLinks().developerPage);
}

void TitleManager::CreateNewSnapshot() {
  playSnd("snd_rot", 0.5f);
  if (!gamesOffered()) return;
  if (AdMobManager* h = hub()) h->saveGame();
}

void TitleManager::ShowSavedGamesUI() {
  playSnd("snd_rot", 0.5f);
  if (!gamesOffered()) return;
  if (AdMobManager* h = hub()) h->ShowSavedGamesUI();
}

void TitleManager::selectLeaderBoard() {
  if (!gamesOffered()) return;
  if (!signedIn()) {
    loginThen(gameObject, Msg::selectLeaderBoard);
    return;
  }
  // Set only once the player is signed in, so the back key finds the flag true just when the panel
  // is up. There is no 0.3 s wait on this path.
  isSelectLeaderBoard = true;
  show(selectRankPanel);
}

void TitleManager::leaderBoardClick() {
  showAllRank();
}

// The choice panel stays open behind the board, while the arcade button closes it first.
void TitleManager::showAllRank() {
  askHub("showAllLeaderBoard");
}

void TitleManager::arcadeLeaderBoardClick() {
  // Closed before the hub is asked, so the panel is gone even when the operation is missing and
  // only a toast appears.
  closeSelectLeaderBoard();
  askHub("showArcadeLeaderBoard");
}

void TitleManager::closeSelectLeaderBoard() {
  isSelectLeaderBoard = false;
  place(selectRankPanel, kRankHidden);
}

void TitleManager::achivementClick() {
  if (!gamesOffered()) return;
  askHub("showAchivement");
}

// ------------------------------------------------------------------------------ shop

void TitleManager::openShop() {
  // One shop at a time: a second copy would outlive the close button, which removes only one.
  if (isShop && eng::Find("shop")) return;
  // Checked before the banner, the sound and the flag are touched, so a missing template leaves
  // the menu as it was.
  if (!shopPanel) {
    eng::Log("openShop: the title has no shop template");
    return;
  }
  // Paired with bannerShow_1 in shopCloseBtn; exitGame and cancel use the same pair around the
  // exit question.
  if (AdMobManager* h = hub()) h->bannerShow_2();
  playSnd("snd_btn", 1.0f);
  isShop = true;
  eng::GameObject* shop = eng::Instantiate(shopPanel.get(), eng::Find("UI Root"));
  // The close button and the guard above find the copy by this name, so it has to be set before
  // either can run.
  shop->name = "shop";
  shop->SendMessage(ShopPanel::Msg::setTarget, eng::Ref<eng::GameObject>(gameObject),
                    eng::SendOptions::DontRequireReceiver);
  // A title without a star label still sends the message, with an empty reference.
  eng::GameObject* label = starCountTxt ? starCountTxt->gameObject : nullptr;
  shop->SendMessage(ShopPanel::Msg::setStarTxt, eng::Ref<eng::GameObject>(label),
                    eng::SendOptions::DontRequireReceiver);
}

void TitleManager::shopCloseBtn() {
  if (AdMobManager* h = hub()) h->bannerShow_1();
  playSnd("snd_btn", 1.0f);
  isShop = false;
  // Reached from the shop's own close button and from the back key. If no shop is found, only the
  // flag and the banner change.
  if (eng::GameObject* shop = eng::Find("shop")) eng::Destroy(shop);
}

// ------------------------------------------------------------------------------ leaving

void TitleManager::exitGame() {
  isExit = true;
  show(exitPanel);
  if (AdMobManager* h = hub()) h->bannerShow_2();
}

void TitleManager::noClick() {
  // isExit stays true during the wait, and the panel stays in place until cancel runs.
  Invoke(Msg::cancel, 0.3);
}

void TitleManager::cancel() {
  isExit = false;
  place(exitPanel, kExitHidden);
  if (AdMobManager* h = hub()) h->bannerShow_1();
}

void TitleManager::cancelExit() {
  // Without the test, a notice arriving with no question open would still switch the banner
  // through cancel.
  if (isExit) cancel();
}

void TitleManager::yesClick() {
  // Set at once, not in exit: during the 0.3 s wait the back key could otherwise close the
  // question although leaving is already under way.
  leaving_ = true;
  Invoke(Msg::exit, 0.3);
}

void TitleManager::exit() {
  // Set again because exit can also be sent by name without a press on yes.
  leaving_ = true;
  if (AdMobManager* h = hub()) h->bannerHide();
  if (blind) blind->SetActive(true);
  // The 0.1 s give the blind time to be drawn before the app goes, so quit follows about 0.4 s
  // after a press on yes.
  Invoke(Msg::quit, 0.1);
}

void TitleManager::quit() {
  eng::World& w = eng::world();
  // Both tests are needed: moveTaskToBack may be empty even on a phone, and calling it then would
  // fail.
  if (w.app.isPhone && w.app.moveTaskToBack) {
    eng::Log("quit: the app goes to the background");
    w.app.moveTaskToBack();
  } else {
    // Nowhere to send the app: it ends.
    eng::Log("quit: the app ends");
    w.Quit();
  }
  // Coming back, the player finds the first scene of the build.
  w.LoadScene(0);
}

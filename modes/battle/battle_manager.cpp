// The battle controller: its table, the scene start, both wells, the keys and the app going to the
// background.
#include "modes/battle/battle_manager.h"

#include <cctype>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "effects/effect_script1.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/battle/player_card.h"
#include "modes/battle/rtm_manager.h"
#include "services/ad_mob_manager.h"
#include "state/counter.h"
#include "state/vars.h"

// The table is a function-local static, built on the first call and shared by every later one. The
// strings are lookup keys apart from the C++ names: renaming a method does not change its key, and
// an odd spelling here has to stay equal to what the sender uses.
const eng::TypeInfo& BattleManager::Type() {
  using B = BattleManager;
  static const eng::TypeInfo t = eng::TypeBuilder<B>("BattleManager")
                                     .inherit(PlayCore::Type())
                                     .field("countryCode", &B::countryCode)
                                     .field("guestScore", &B::guestScore)
                                     .field("winCount", &B::winCount)
                                     .field("loseCount", &B::loseCount)
                                     .field("pointCount", &B::pointCount)
                                     .field("menuPanel", &B::menuPanel)
                                     .field("missionEffect", &B::missionEffect)
                                     .field("levelupEffect", &B::levelupEffect)
                                     .field("waitTxt", &B::waitTxt)
                                     .field("replayRequestImg", &B::replayRequestImg)
                                     .field("guestBgPanel", &B::guestBgPanel)
                                     .field("g_grid", &B::g_grid)
                                     .field("g_blocks", &B::g_blocks)
                                     .field("myObj", &B::myObj)
                                     .field("guestObj", &B::guestObj)
                                     .field("connectPanel", &B::connectPanel)
                                     .field("resultObj", &B::resultObj)
                                     .field("sameCount", &B::sameCount)
                                     .field("isRequestReplay", &B::isRequestReplay)
                                     .field("isReceiveReplay", &B::isReceiveReplay)
                                     .field("manager", &B::manager)
                                     .field("guestData", &B::guestData)
                                     .field("boomEffect", &B::boomEffect)
                                     .field("boom", &B::boom)
                                     .field("tEffect", &B::tEffect)
                                     .field("inviteObj", &B::inviteObj)
                                     .field("playerName", &B::playerName)
                                     .field("isInviteShow", &B::isInviteShow)
                                     .field("rankPanel", &B::rankPanel)
                                     .field("keepWells", &B::keepWells)
                                     .field("sentWells", &B::sentWells)
                                     .field("mirrorWells", &B::mirrorWells)
                                     .readOnly("lockRunning", [](const B& b) { return b.lockRunning(); })
                                     .message("makeStage", &B::makeStage)
                                     .message("setPos", &B::setPos)
                                     // Lock, attacks and the mirror.
                                     .message("sendParkBlock", &B::sendParkBlock)
                                     .message("attack", &B::attack)
                                     .message("receiveBoom", &B::receiveBoom)
                                     .message(EffectScript1::Notice::boomBlock, &B::boomBlockMsg)
                                     .message("receiveParkBlock", &B::receiveParkBlock)
                                     .message("receiveAttack", &B::receiveAttack)
                                     // Round flow. win() is left unbound: no control calls it.
                                     .message("lose", &B::lose)
                                     .message("gameResult", &B::gameResult)
                                     .message("gameWin", &B::gameWin)
                                     .message("replayClick", &B::replayClick)
                                     .message("receiveReplay", &B::receiveReplay)
                                     .message("peerLeft", &B::peerLeft)
                                     .message("peersDisconnected", &B::peersDisconnected)
                                     .message(Msg::resumeGame, &B::resumeGame)
                                     .message("homeClick", &B::homeClick)
                                     .message("homeClick2", &B::homeClick2)
                                     .message("homeClick3", &B::homeClick3)
                                     .message("setSound", &B::setSound)
                                     // Menu, lobby and cards.
                                     .message("getCountryCode", &B::getCountryCode)
                                     .message("menuInit", &B::menuInit)
                                     .message("setMyRank", &B::setMyRank)
                                     .message("matchStart", &B::matchStart)
                                     .message("showRanking", &B::showRanking)
                                     .message("sendMyData", &B::sendMyData)
                                     .message("conneting", &B::conneting)
                                     .message(Msg::sendData, &B::sendData)
                                     .message("setUser", &B::setUser)
                                     .message("setGuest", &B::setGuest)
                                     .message("resetGuest", &B::resetGuest)
                                     .message("findMatch", &B::findMatch)
                                     .message("waintingFriend", &B::waintingFriend)
                                     .message("loadInvitations", &B::loadInvitations)
                                     .message("setRuseltObj", &B::setRuseltObj);
  return t;
}
QUARROW_COMPONENT(BattleManager)

void BattleManager::Start() {
  // The order matters in places: the country code is read before setFlag uses it for the player's
  // own card, and startx is set before makeStage, which places the mirror's cells from it.
  getCountryCode();
  if (nextBlock) nextBlock->setNext();
  winCount = readCounter("winCount");
  loseCount = readCounter("loseCount");
  pointCount = readCounter("pointCount");
  startx = -315;
  makeStage();
  if (comboImg) comboImg->gameObject->SetActive(false);
  setPos();
  resetGuest();
  card::setFlag(myObj.get(), countryCode);
  // Without an ad manager instance this is false, and isLogin is not touched.
  signedIn_ = AdMobManager::Instance() && AdMobManager::Instance()->isLogin;
  menuInit();
}

void BattleManager::Update() {
  // The sign-in check comes ahead of the core's update, so whatever it changes is in place for
  // this frame's play.
  noticeSignIn();
  PlayCore::Update();
}

void BattleManager::makeStage() {
  // The core's part runs first, then the opponent's mirror is built as a second, smaller h x w
  // well. It can be called again: the old mirror cells are removed before new ones are made.
  PlayCore::makeStage();
  // The objects have to go before the assign below, which would only drop the references and leave
  // the old cells in the scene. On a first call with g_blocks empty the loop does nothing.
  for (auto& row : g_blocks)
    for (auto& b : row)
      if (b) eng::Destroy(b->gameObject);
  // Every mirror cell starts at 0, which is an empty cell.
  g_grid.assign(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w), 0));
  // It takes its row count from g_grid so that both tables share the same indices. Slots start
  // null and stay null where no cell object gets made, so readers must test them.
  g_blocks.assign(g_grid.size(), std::vector<eng::Ref<Block_BG>>(static_cast<size_t>(w)));
  // Without the bgObj template no cell is made, but g_grid keeps its full size and the mirror can
  // still be kept as numbers.
  for (int i = 0; i < h && bgObj; ++i)
    for (int j = 0; j < w; ++j) {
      eng::GameObject* o = eng::Instantiate(bgObj.get(), guestBgPanel.get());
      if (!o) continue;
      o->name = "Line_" + std::to_string(i) + "_" + std::to_string(j);
      // 0.28 is close to 1/3.5 (about 0.286), the factor the cell spacing is shrunk by on the next
      // line. Changing one without the other makes the cells overlap or drift apart.
      o->localScale = {0.28f, 0.28f, 1};
      // With startx at -315, column 0 stands at x = -315 + 123 + 130 = -62 and row 0 at y = -279 -
      // 13 = -292. Each further column or row adds GRID::size / 3.5.
      o->localPosition = {j * GRID::size / 3.5f + startx + 123 + 130, i * GRID::size / 3.5f - 279 - 13, 0};
      Block_BG* b = o->GetComponent<Block_BG>();
      // It is stored before the null test: an object without a Block_BG stays in the scene, but
      // its slot is null.
      g_blocks[i][j] = b;
      if (!b) continue;
      // x holds the row and y the column, the reverse of the position above, where j drives x and
      // i drives y.
      b->x = i;
      b->y = j;
      b->hide();
    }
  if (eng::world().app.isPhone) fillOwnCard(myObj.get(), false);
}

void BattleManager::setPos() {
  PlayCore::setPos();
  loadHand("BattleManager");
}

// Keeps the locale's letters only, in lower case and at most 8 of them, so "en-US" would become
// "enus". Off the phone, or with no locale function, countryCode keeps the value it had; a locale
// text without letters empties it.
void BattleManager::getCountryCode() {
  if (!eng::world().app.isPhone || !eng::world().app.localeCountry) return;
  std::string c;
  // The casts to unsigned char are needed because isalpha and tolower are undefined for negative
  // char values, which non-ASCII bytes can have.
  for (char ch : eng::world().app.localeCountry())
    if (std::isalpha(static_cast<unsigned char>(ch)) && c.size() < 8)
      c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  countryCode = c;
}

void BattleManager::devKeys(const eng::Input& in) {
  static const eng::Key kRows[] = {eng::Key::Alpha1, eng::Key::Alpha2, eng::Key::Alpha3, eng::Key::Alpha4};
  // Key n calls attack(n), from 1 to 4; the table starts at index 0, hence n - 1.
  for (int n = 1; n <= 4; ++n)
    if (in.GetKeyDown(kRows[n - 1])) attack(n);
}

// The order of the tests decides: an ended round is asked about before a paused one, so the back
// key after the end leads to homeClick2 even if pause is still set.
void BattleManager::backKey() {
  if (!isStart)
    goHome();
  else if (gameEnd)
    homeClick2();
  else if (pause)
    resumeGame();
  else
    pauseGame();
}

void BattleManager::OnApplicationPause(bool paused) {
  // The core hears of both pausing and coming back; the forfeit below is only for pausing.
  PlayCore::OnApplicationPause(paused);
  // Only a game out of sight counts as sent away; a window that merely lost the focus plays on.
  if (!paused || !eng::world().appHidden || !isStart) return;
  // The loss is handled first, while the room has not yet been left by this call; leaveRoom comes
  // last.
  lose();
  if (manager) manager->leaveRoom();
}

// The bare co_return is what makes this a coroutine, one that ends without waiting, so a caller
// can still await it like the core's step.
eng::Routine BattleManager::continueRemove() {
  // The battle has no paid continue.
  co_return;
}

namespace {
// Writes a well as text, row 0 first, one digit per cell and '/' between rows. Rows {0, 3} and
// {12, 0} of looks give "03/90", as a look above 9 is written as 9 to keep each cell one character
// wide.
std::string looksOf(const std::vector<std::vector<eng::Ref<Block_BG>>>& cells, const IntGrid& g) {
  std::string s;
  for (size_t r = 0; r < g.size(); ++r) {
    if (r) s += '/';
    for (size_t c = 0; c < g[r].size(); ++c) {
      // The grid sets the size of the text; a block table that is smaller or has null slots is
      // read as having no block there.
      Block_BG* b = r < cells.size() && c < cells[r].size() ? cells[r][c].get() : nullptr;
      // The grid decides whether a cell is taken, so a blockNum left over on an emptied cell is
      // not written. A taken cell without a block comes out as 0, the same as an empty one.
      int look = g[r][c] == 0 ? 0 : b ? b->blockNum : 0;
      s += static_cast<char>('0' + std::min(look, 9));
    }
  }
  return s;
}
}  // namespace

// Gives the player's own well from the core's tables. It only reads, so it can be called at any
// point, but between the steps of a lock it shows the tables as they stand.
std::string BattleManager::wellText() const {
  return looksOf(blocks, grid);
}

// The same format as wellText, so one side's mirror can be compared with the other side's own well
// character by character.
std::string BattleManager::mirrorText() const {
  return looksOf(g_blocks, g_grid);
}

// The battle's steps of the lock, which report every locked piece and turn a clear of two rows or
// more into an attack, and the bombs: sent at the own bottom row, landing as bomb rows.
#include <string>
#include <vector>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "effects/effect_script1.h"
#include "engine/log.h"
#include "engine/world.h"
#include "modes/battle/battle_manager.h"
#include "modes/battle/match_message.h"
#include "modes/battle/rtm_manager.h"
#include "modes/battle/well_rows.h"
#include "modes/common/bombs.h"

void BattleManager::pieceLanded() {
  lockRoutine_ = StartCoroutine(parkBlock());
}

void BattleManager::pieceLocks() {
  eng::Log("--------------------------- parkBlock ");
  locking_ = true;
  isPark = true;
  std::vector<PlayCore::Square> written;
  if (writePiece(&written) > 0) eng::Log("--------------------------- parkBlock = gameover");
  lockSquares_.clear();
  for (const PlayCore::Square& s : written) lockSquares_.push_back({s.row, s.col, s.look});
}

eng::Routine BattleManager::takeRow(int row) {
  wellrows::removeRow(grid, blocks, row);
  co_return;
}

void BattleManager::clearScored(int n, long long) {
  if (n < 2) return;
  showCombo(n);
  eng::Vec3 badge = comboImg ? inEffectSpace(comboImg->gameObject) : eng::Vec3{};
  if (eng::GameObject* bomb = addEffect(boomEffect, badge))
    if (auto* fly = bomb->GetComponent<EffectScript1>()) fly->setTargetPos(221, -60, 0);
  attack(n - 1);
}

void BattleManager::lockEnds() {
  makeMoveBlock();
  sendParkBlock(match::parkText(lockSquares_).substr(5));
  locking_ = false;
  // What waited for this piece's report goes now, in the order the opponent must hear it.
  while (deferredRows_ > 0) {
    --deferredRows_;
    pushBombRow();
  }
  if (replayAfterLock_) {
    replayAfterLock_ = false;
    replayGame();
  }
}

void BattleManager::sendParkBlock(const std::string& data) {
  if (keepWells) sentWells.push_back(wellText());
  if (manager) manager->sendMessage("PARK$" + data);
}

void BattleManager::attack(int num) {
  if (manager) manager->sendMessage(match::boomText(num));
}

void BattleManager::receiveBoom(const std::string& str) {
  if (holdForNextRound(match::Kind::BOOM, str)) return;
  match::Parsed<int> n = match::readCount(str);
  if (!n) {
    eng::Log("BOOM$ refused: " + n.error);
    return;
  }
  if (std::string why = attackCheck_.boom(*n); !why.empty()) {
    eng::Log("BOOM$ ignored: " + why);
    return;
  }
  attackRoutines_.push_back(StartCoroutine(attackUp(*n)));
}

eng::Routine BattleManager::attackUp(int num) {
  for (int k = 0; k < num; ++k) {
    // Bombs fall on the middle of the bottom row, columns 3 to w - 4.
    bombs::send(*this, boomEffect, cell(0, eng::random().Range(3, w - 3)));
    co_await eng::wait(0.3);
  }
}

void BattleManager::boomBlockMsg(eng::GameObject* o) {
  boomBlock(o ? o->GetComponent<Block_BG>() : nullptr);
}

void BattleManager::boomBlock(Block_BG* block) {
  // A bomb of a round that has ended, or that lands before any round, changes nothing.
  if (gameEnd || !isStart) return;
  bombs::showLanding(*this, boom, tEffect, block);
  // Under a running lock routine the row waits until the piece has been reported, so that the
  // opponent's mirror hears of the two in the order they are applied here.
  if (locking_) {
    ++deferredRows_;
    return;
  }
  pushBombRow();
}

void BattleManager::pushBombRow() {
  if (gameEnd) return;
  bool overflow = false;
  std::vector<int> filled = pushBombRowUp(overflow);
  // A square of the top row that cannot move up loses the round (once for the landing).
  if (overflow) lose();
  if (manager) manager->sendMessage(match::attackText(filled));
  checkEnd();
}

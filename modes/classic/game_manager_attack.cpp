// Bombs: sent at filled cells or at the bottom row, and the landing that pushes every row up and
// adds a grey row with two holes.
#include <algorithm>
#include <vector>

#include "core/block_bg.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"
#include "modes/common/bombs.h"

void GameManager::attack(int num) {
  std::vector<Block_BG*> filled;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (gridAt(r, c) != 0)
        if (Block_BG* b = cell(r, c)) filled.push_back(b);
  int n = std::min(num, static_cast<int>(filled.size()));
  for (int k = 0; k < n; ++k)
    bombs::send(*this, boomEffect,
                filled[static_cast<size_t>(eng::random().Range(0, static_cast<int>(filled.size())))]);
}

void GameManager::startAttackUp(int num) {
  StartCoroutine(attackUp(num));
}

eng::Routine GameManager::attackUp(int num) {
  isAttack = true;
  for (int k = 0; k < num; ++k) {
    bombs::send(*this, boomEffect, cell(0, eng::random().Range(0, w)));
    co_await eng::wait(0.3);
  }
  isAttack = false;
}

void GameManager::boomBlockMsg(eng::GameObject* o) {
  boomBlock(o ? o->GetComponent<Block_BG>() : nullptr);
}

void GameManager::boomBlock(Block_BG* target) {
  if (!target) return;
  bombs::showLanding(*this, boom, tEffect, target);

  bool overflow = false;
  pushBombRowUp(overflow);
  // One landing ends the game once, however many squares it pushes out.
  if (overflow && !gameEnd) gameOver();
}

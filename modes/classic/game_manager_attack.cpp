// Bombs: sent at filled cells or at the bottom row, and the landing that pushes every row up and
// adds a grey row with two holes.
#include <algorithm>
#include <vector>

#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "effects/effect_script1.h"
#include "engine/world.h"
#include "modes/classic/game_manager.h"

namespace {
constexpr eng::Vec3 kBombStart{272, -315, 0};
}

// One bomb from the bomb start, aimed at a cell; its landing comes back as "boomBlock".
static void sendBomb(GameManager& g, Block_BG* target) {
  eng::GameObject* bomb = g.addEffect(g.boomEffect, kBombStart);
  if (bomb && target)
    if (auto* fly = bomb->GetComponent<EffectScript1>()) fly->setTarget(target, g.gameObject);
  playSnd("snd_effect", 0.4f);
}

void GameManager::attack(int num) {
  std::vector<Block_BG*> filled;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (gridAt(r, c) != 0)
        if (Block_BG* b = cell(r, c)) filled.push_back(b);
  int n = std::min(num, static_cast<int>(filled.size()));
  for (int k = 0; k < n; ++k)
    sendBomb(*this, filled[static_cast<size_t>(eng::random().Range(0, static_cast<int>(filled.size())))]);
}

void GameManager::startAttackUp(int num) {
  StartCoroutine(attackUp(num));
}

eng::Routine GameManager::attackUp(int num) {
  isAttack = true;
  for (int k = 0; k < num; ++k) {
    sendBomb(*this, cell(0, eng::random().Range(0, w)));
    co_await eng::wait(0.3);
  }
  isAttack = false;
}

void GameManager::boomBlockMsg(eng::GameObject* o) {
  boomBlock(o ? o->GetComponent<Block_BG>() : nullptr);
}

void GameManager::boomBlock(Block_BG* target) {
  if (!target) return;
  if (Block_BG* at = cell(target->x, target->y)) addEffect(boom, at->gameObject->localPosition);
  addEffect(tEffect, {-80, -330, 0});
  playSnd("snd_effect_boom", 0.4f);

  bool overflow = false;
  pushBombRowUp(overflow);
  // One landing ends the game once, however many squares it pushes out.
  if (overflow && !gameEnd) gameOver();
}

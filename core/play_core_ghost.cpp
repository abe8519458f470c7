// The ghost piece: where the falling piece would land, drawn as an outline in its colour under it.
// A setting (preference "ghost", 1 shown), off unless the player turns it on.
#include <string>

#include "core/block_bg.h"
#include "core/move_block.h"
#include "core/play_core.h"
#include "engine/world.h"

namespace {
constexpr int kSquares = 4;
}

void PlayCore::loadGhost() {
  ghost = eng::prefs().GetInt("ghost") == 1;
}

void PlayCore::updateGhost() {
  const bool show = ghost && isStart && !isPark && !gameEnd && !clearing && moveBlock && bgPanel &&
                    moveBlock->gameObject->activeInHierarchy() && moveBlock->blockNum >= 1 &&
                    moveBlock->blockNum <= 7;
  if (!show) {
    if (ghostPiece) ghostPiece->SetActive(false);
    return;
  }
  eng::Vec3 land = origin();
  for (int i = 0; i < h && enableMove(land - eng::Vec3{0, GRID::size, 0}); ++i) land.y -= GRID::size;
  if (!ghostPiece) {
    eng::GameObject* g = eng::world().CreateObject("ghost", bgPanel.get());
    for (int i = 0; i < kSquares; ++i) {
      auto* s = eng::world().CreateObject("square", g)->AddComponent<eng::UISprite>();
      s->width = s->height = GRID::size;
    }
    ghostPiece = g;
  }
  ghostPiece->SetActive(true);
  const eng::GameObject* piece = moveBlock->gameObject;
  const eng::GameObject* space = piece->parent();
  const eng::Vec3 at = space ? space->TransformPoint(land) : land;
  ghostPiece->localPosition = bgPanel->InverseTransformPoint(at);
  // One outline on each square of the piece, at the square's place in it.
  const std::string look = "ghost_" + std::to_string(moveBlock->blockNum);
  size_t n = 0;
  for (auto& sq : piece->children()) {
    if (sq->destroyPending() || !sq->GetComponent<Block_BG>() || n >= ghostPiece->childCount()) continue;
    eng::GameObject* o = ghostPiece->GetChild(n++);
    o->SetActive(true);
    o->localPosition = sq->localPosition;
    o->GetComponent<eng::UISprite>()->spriteName = look;
  }
  for (; n < ghostPiece->childCount(); ++n) ghostPiece->GetChild(n)->SetActive(false);
}

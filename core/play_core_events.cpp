// The two board events of the level and arcade modes: a grey row with one gap rising from the
// bottom, and a single grey cell added on top of a column.
#include "audio/play_snd.h"
#include "core/block_bg.h"
#include "core/play_core.h"
#include "engine/world.h"

void PlayCore::riseRow() {
  int gap = eng::random().Range(0, w);
  // The top row has nothing above it: its cells stay, and those rising from below are written
  // over them.
  for (int r = h - 2; r >= 0; --r)
    for (int c = 0; c < w; ++c) {
      if (gridAt(r, c) == 0) continue;
      Block_BG* from = cell(r, c);
      int look = from ? from->blockNum : 9;
      int locks = from ? from->lockNum : 0;
      if (Block_BG* to = cell(r + 1, c)) to->hide();
      fillCell(r + 1, c, look);
      if (locks > 0)
        if (Block_BG* to = cell(r + 1, c)) to->setLock(locks);
      clearCell(r, c);
    }
  for (int c = 0; c < w; ++c)
    if (c != gap) fillCell(0, c, 9);
  playSnd("snd_move", 0.5f);
}

bool PlayCore::addCell() {
  int c = eng::random().Range(0, w);
  int t = 0;
  for (int r = h - 1; r >= 0; --r)
    if (gridAt(r, c) > 0) {
      t = r + 1;
      break;
    }
  // Never in the top three rows, and never the cell that would complete a row.
  if (t >= h - 3) return false;
  int filled = 0;
  for (int k = 0; k < w; ++k) filled += gridAt(t, k) > 0 || k == c;
  if (filled == w) return false;
  grid[t][c] = 1;
  if (Block_BG* b = cell(t, c)) {
    b->hide();
    b->setImg(9);
  }
  playSnd("snd_move", 0.5f);
  return true;
}

// The two board events of the level and arcade modes: a grey row with one gap rising from the
// bottom, and a single grey cell added on top of a column; the rules are the model's.
#include "audio/play_snd.h"
#include "core/play_core.h"
#include "core/rules/board_events.h"
#include "core/well_model.h"
#include "engine/world.h"

void PlayCore::riseRow() {
  int gap = eng::random().Range(0, w);
  rules::Board before = well::read(grid, blocks), now = before;
  rules::lineUp(now, gap);
  well::draw(now, before, grid, blocks);
  playSnd("snd_move", 0.5f);
}

bool PlayCore::addCell() {
  int c = eng::random().Range(0, w);
  rules::Board before = well::read(grid, blocks), now = before;
  if (!rules::addCell(now, c)) return false;
  well::draw(now, before, grid, blocks);
  playSnd("snd_move", 0.5f);
  return true;
}

void PlayCore::boardEvents(int& upCount, int lineUpEvery, int& createCount, int makeBlockEvery) {
  if (rules::eventDue(upCount, lineUpEvery)) riseRow();
  if (rules::eventDue(createCount, makeBlockEvery)) addCell();
}

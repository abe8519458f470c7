// The mirror well: the opponent's well as its messages report it. Its pieces ("PARK$") with the rows
// they fill removed at once, and its bomb rows ("ATTACK$").
#include "core/block_bg.h"
#include "engine/log.h"
#include "modes/battle/battle_manager.h"
#include "modes/battle/match_message.h"
#include "modes/battle/well_rows.h"

void BattleManager::receiveParkBlock(const std::string& r_data) {
  if (holdForNextRound(match::Kind::PARK, r_data)) return;
  match::Parsed<std::vector<match::Square>> squares = match::readSquares(r_data, h, w);
  if (!squares) {
    eng::Log("PARK$ refused: " + squares.error);
    // Still a lock report (the server counted it so), but the mirror has now missed a piece.
    if (std::string note = attackCheck_.reportSeen(false); !note.empty()) eng::Log("PARK$: " + note);
    attackCheck_.reportCleared(0);
    return;
  }
  if (std::string note = attackCheck_.reportSeen(attackcheck::looksLikeALock(g_grid, *squares));
      !note.empty())
    eng::Log("PARK$: " + note);
  for (const match::Square& s : *squares) wellrows::setCell(g_grid, g_blocks, s.row, s.col, s.colour);
  if (std::string note = attackCheck_.reportCleared(wellrows::removeFullRows(g_grid, g_blocks));
      !note.empty()) {
    eng::Log(note);
    // The lot it did not earn stops; a bomb already on its way still lands.
    for (eng::RoutineId id : attackRoutines_) StopCoroutine(id);
    attackRoutines_.clear();
  }
  if (keepWells) mirrorWells.push_back(mirrorText());
}

void BattleManager::receiveAttack(const std::string& str) {
  if (holdForNextRound(match::Kind::ATTACK, str)) return;
  match::Parsed<std::vector<int>> cols = match::readColumns(str, w);
  if (!cols) {
    eng::Log("ATTACK$ refused: " + cols.error);
    return;
  }
  // What stood in the top row has nowhere to go and is dropped (the opponent's own well lost its
  // round on it).
  wellrows::pushBombRow(g_grid, g_blocks, *cols);
}

#pragma once
// Whether an opponent's attack could have happened. A lock that clears n + 1 rows (two to four) sends
// "BOOM$" n just before its "PARK$", and no lock sends two; so a count above three, or a second
// "BOOM$" before the next report, is refused outright. Whether the report then cleared the rows its
// bombs needed is judged only while the mirror is known to be the opponent's well: every report so far
// this round looked like a real lock (one piece's squares, joined, on free cells, resting on
// something). A report that does not is a sign the two wells have parted (a message lost or stale, a
// damaged one, or a peer of its own make), and from then on only the counts are held that round.
#include <string>
#include <vector>

#include "core/grid.h"
#include "modes/battle/match_message.h"

namespace attackcheck {

// A lock clears at most four rows.
constexpr int kMostBombs = 3;

// Whether `squares`, about to be written into `mirror`, look like one piece that has come to rest.
bool looksLikeALock(const IntGrid& mirror, const std::vector<match::Square>& squares);

class AttackCheck {
 public:
  // A new round: a fresh mirror, known to agree.
  void reset() { *this = AttackCheck(); }
  // Empty when a "BOOM$" of `count` bombs is taken, else why it is ignored.
  std::string boom(int count);
  // A "PARK$" about to be written: whether it looked like a lock (judged before it is written).
  // Empty, or a line to log when the mirror is no longer trusted.
  std::string reportSeen(bool looksLikeALock);
  // The same report once written and its full rows removed: empty, or a line to log when it
  // cleared fewer rows than the bombs before it needed (the opponent's bombs then count no more).
  std::string reportCleared(int rows);
  bool bombsIgnored() const { return bombsOff_; }
  bool mirrorTrusted() const { return trusted_; }

 private:
  bool boomSinceReport_ = false;
  int rowsDue_ = 0;  // rows the next report must clear for the bombs before it (0: none)
  bool trusted_ = true;
  bool bombsOff_ = false;
};

}  // namespace attackcheck

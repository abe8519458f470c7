#pragma once
// The battle rating: Glicko-2 (a rating, how sure it is, and how much it swings), one round at a
// time. The queue pairs players whose ratings are near, within a window that widens as they wait.
#include <cstdint>
#include <vector>

namespace qsrv {

struct BattleRating {
  double rating = 1500;
  double deviation = 350;  // a newcomer's: nothing is known yet
  double volatility = 0.06;
};

struct RatedGame {
  BattleRating opponent;
  double score = 0;  // 1 won, 0 lost, 0.5 drawn
};

// The rating after one period with these games (none: only the deviation grows).
BattleRating glicko2(const BattleRating& r, const std::vector<RatedGame>& games);

// Both players' ratings after a round `winner` won.
void rateRound(BattleRating& winner, BattleRating& loser);

// How far apart two ratings may be to be paired once the earlier of the two has waited this long: a
// close match at once, anyone after half a minute.
constexpr double kWindowAtOnce = 150, kWindowPerSecond = 50;
double ratingWindow(int64_t waitedMs);
bool ratingsFit(double a, double b, int64_t waitedMs);

}  // namespace qsrv

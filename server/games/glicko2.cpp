/*
 * Turns a player's games of one period into a new rating, deviation and volatility. Values are
 * moved to the Glicko-2 scale, the games are summed against their expected scores, the volatility
 * is solved for by iteration, and the result is moved back. rateRound applies this to both sides
 * of a round, while ratingWindow and ratingsFit decide who may be paired.
 */
#include "server/games/glicko2.h"

#include <cmath>
#include <numbers>

namespace qsrv {
namespace {

constexpr double kScale = 173.7178;  // Glicko's scale to Glicko-2's
constexpr double kTau = 0.5;         // how fast the volatility may change
constexpr double kEpsilon = 1e-6;
constexpr double kMaxDeviation = 350;

// Weighs an opponent by how sure their rating is: 1 at deviation 0, about 0.67 at 350.
double g(double phi) {
  return 1 / std::sqrt(1 + 3 * phi * phi / (std::numbers::pi * std::numbers::pi));
}

double expected(double mu, double muJ, double phiJ) {
  return 1 / (1 + std::exp(-g(phiJ) * (mu - muJ)));
}

// The new volatility: the root of f by the Illinois method.
double newVolatility(double sigma, double phi, double v, double delta) {
  double a = std::log(sigma * sigma);
  auto f = [&](double x) {
    double ex = std::exp(x);
    double d = phi * phi + v + ex;
    return ex * (delta * delta - phi * phi - v - ex) / (2 * d * d) - (x - a) / (kTau * kTau);
  };
  double A = a, B;
  if (delta * delta > phi * phi + v) {
    B = std::log(delta * delta - phi * phi - v);
  } else {
    // Steps down by kTau until f is no longer negative, so that A and B enclose the root.
    int k = 1;
    while (f(a - k * kTau) < 0) ++k;
    B = a - k * kTau;
  }
  double fA = f(A), fB = f(B);
  for (int i = 0; i < 100 && std::abs(B - A) > kEpsilon; ++i) {
    double C = A + (A - B) * fA / (fB - fA);
    double fC = f(C);
    if (fC * fB <= 0) {
      A = B;
      fA = fB;
    } else {
      // The root lies between A and C, so A stays; halving its value keeps that end from getting
      // stuck.
      fA /= 2;
    }
    B = C;
    fB = fC;
  }
  return std::exp(A / 2);
}

}  // namespace

BattleRating glicko2(const BattleRating& r, const std::vector<RatedGame>& games) {
  double mu = (r.rating - 1500) / kScale, phi = r.deviation / kScale;
  // Without games, v below would divide by zero. Deviation 50 at volatility 0.06 grows to about
  // 51.1.
  if (games.empty()) {
    double grown = std::sqrt(phi * phi + r.volatility * r.volatility) * kScale;
    return {r.rating, std::min(grown, kMaxDeviation), r.volatility};
  }
  double vInverse = 0, sum = 0;
  for (const RatedGame& game : games) {
    double muJ = (game.opponent.rating - 1500) / kScale, phiJ = game.opponent.deviation / kScale;
    double e = expected(mu, muJ, phiJ);
    vInverse += g(phiJ) * g(phiJ) * e * (1 - e);
    sum += g(phiJ) * (game.score - e);
  }
  double v = 1 / vInverse, delta = v * sum;
  double sigma = newVolatility(r.volatility, phi, v, delta);
  double phiStar = std::sqrt(phi * phi + sigma * sigma);
  double phiNew = 1 / std::sqrt(1 / (phiStar * phiStar) + 1 / v);
  double muNew = mu + phiNew * phiNew * sum;
  return {muNew * kScale + 1500, std::min(phiNew * kScale, kMaxDeviation), sigma};
}

void rateRound(BattleRating& winner, BattleRating& loser) {
  BattleRating w = glicko2(winner, {{loser, 1}});
  // Rated against the winner's old values, which is why the winner is overwritten last.
  loser = glicko2(loser, {{winner, 0}});
  winner = w;
}

// After 3000 ms: 150 + 50 * 3 = 300, so 1500 and 1800 just fit.
double ratingWindow(int64_t waitedMs) {
  return kWindowAtOnce + kWindowPerSecond * static_cast<double>(waitedMs) / 1000;
}

bool ratingsFit(double a, double b, int64_t waitedMs) {
  return std::abs(a - b) <= ratingWindow(waitedMs);
}

}  // namespace qsrv

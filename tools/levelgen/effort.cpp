#include "tools/levelgen/effort.h"

#include <algorithm>
#include <array>

#include "tools/levelgen/checks.h"
#include "tools/levelgen/model_play.h"
#include "tools/levelgen/rng.h"

namespace levelgen {

namespace {

constexpr int kSeeds = 3;

int mid(std::array<int, kSeeds> v) {
  std::sort(v.begin(), v.end());
  return v[kSeeds / 2];
}

// The most cells of its look a cell goal can ask for: gold comes only with the layout, grey also
// with rising rows and added cells.
int cellCap(const LevelSpec& s, int type) {
  if (type == 8) return s.layout.count(8);
  if (type == 19) return s.layout.count(9) + (s.lineUp > 0 ? 60 : 0) + (s.makeBlock > 0 ? 20 : 0);
  return 1000;
}

int capOf(const LevelSpec& s, int type) {
  if (type >= 3 && type <= 5) return multiClearCap(type, s.number);
  if (type == 8 || type == 19) return std::max(1, cellCap(s, type));
  return type == 1 ? 1000000 : 400;
}

// True when some count moved.
bool scaleGoals(LevelSpec& s, double f) {
  bool moved = false;
  for (GoalSpec& g : s.goal) {
    if (g.type == 0) continue;
    int step = g.type == 1 ? 100 : 1;
    int c = static_cast<int>(g.count * f / step + 0.5) * step;
    if (f > 1 && c <= g.count) c = g.count + step;
    if (f < 1 && c >= g.count) c = g.count - step;
    c = std::clamp(c, step, capOf(s, g.type));
    if (g.type == 1) c = std::max(c, 500);
    moved = moved || c != g.count;
    g.count = c;
  }
  return moved;
}

// An event every `period` locks fires (pieces - 1) / period times in a cleared run; `times` in
// this bot's median run (four for rising rows and added cells) leaves two or more for the
// stronger bot with look-ahead, and for a player who is quicker.
int periodFor(int pieces, int least, int times) {
  int p = (pieces - 1) / times;
  return p >= least ? p : 0;
}

// Board events half as often; true when there were any to ease.
bool easeEvents(LevelSpec& s, bool keepEvents) {
  if (keepEvents || (s.lineUp <= 0 && s.makeBlock <= 0)) return false;
  if (s.lineUp > 0) s.lineUp *= 2;
  if (s.makeBlock > 0) s.makeBlock *= 2;
  return true;
}

// A level too hard at its least counts gets an easier goal: a quadruple goal becomes a triple
// goal, a triple goal a double goal (never the other goal's type: two goals of one type read as
// one asked twice; the easier goal then goes); with none of those, the busiest board event goes.
// True when something changed.
bool easeGoals(LevelSpec& s, bool keepEvents, bool keepGoals) {
  for (int type : {5, 4})
    for (GoalSpec& g : s.goal)
      if (!keepGoals && g.type == type) {
        const GoalSpec& other = &g == &s.goal[0] ? s.goal[1] : s.goal[0];
        int easier = type - 1;
        if (other.type == easier) easier = easier - 1 >= 3 && other.type != easier - 1 ? easier - 1 : 0;
        if (easier == 0) {
          g = {};
          if (s.goal[0].type == 0) std::swap(s.goal[0], s.goal[1]);
          return true;
        }
        g.type = easier;
        g.count = std::max(1, g.count);
        return true;
      }
  if (keepEvents) return false;
  if (s.makeBlock > 0) return s.makeBlock = 0, true;
  if (s.lineUp > 0) return s.lineUp = 0, true;
  return false;
}

}  // namespace

bool Effort::safe() const {
  return wins == kSeeds;
}

int multiClearCap(int type, int n) {
  switch (type) {
    case 3:
      return 5 + (n - 1) / 200;  // 5 doubles, then one more every 200 levels from 201
    case 4:
      return 3 + (n - 1) / 350;  // 3 triples to 6
    case 5:
      return 2 + (n - 1) / 500;  // 2 quadruples to 4
    default:
      return 1000;
  }
}

Effort measureEffort(const LevelSpec& s, int target) {
  bots::Strength plain;
  plain.depth = 1;
  return measureWith(s, target, plain);
}

Effort measureAhead(const LevelSpec& s, int target) {
  return measureWith(s, target, bots::Strength{});
}

Effort measureWith(const LevelSpec& s, int target, const bots::Strength& strength) {
  int most = 3 * target + 30;
  std::array<int, kSeeds> pieces{}, heights{};
  Effort e;
  for (int k = 0; k < kSeeds; ++k) {
    ModelRun r = playModel(s, seedFor(s.number, 900 + static_cast<uint64_t>(k)), strength, most);
    // A run that only ran out of pieces was slow, not lost: it counts as the most it was allowed.
    pieces[k] = r.won ? r.pieces : most;
    heights[k] = r.height;
    e.wins += r.won || r.pieces >= most;
  }
  e.pieces = mid(pieces);
  e.height = mid(heights);
  return e;
}

Effort fitEffort(LevelSpec& s, int target, bool keepEvents, bool mayAddGoal, bool keepGoals) {
  // The shortest periods a level's events may have: a row rising every fourth lock is already a
  // race.
  const int leastUp = s.number >= 501 ? 4 : 6, leastAdd = s.number >= 1201 ? 2 : 3, leastSpeed = 3;
  // Shortens the periods of the events that would not fire often enough in a run of e's pieces.
  auto fitEvents = [&](const Effort& e) {
    bool changed = false;
    // `fires`: the most times the event may come in a run (a long level is no endless flood).
    // `times`: the fewest times it comes in the median run.
    auto fit = [&](int& period, int least, int times, int fires) {
      if (period <= 0) return;
      int most = periodFor(e.pieces, least, times);
      if (most == 0 && keepEvents) most = least;
      int fewest = std::min(most, (e.pieces + fires - 1) / fires);
      if (period > most) period = most, changed = true;
      if (period < fewest && !keepEvents) period = fewest, changed = true;
    };
    int speedUps = s.increaseSpeed;
    fit(s.lineUp, leastUp, 4, 12);
    fit(s.makeBlock, leastAdd, 4, 25);
    // Speed-ups cost the model nothing (it has no timing) and the bot with look-ahead may be three
    // times as quick on a level: six times.
    fit(s.increaseSpeed, leastSpeed, 6, 1000);
    if (s.increaseSpeed == 0 && speedUps > 0) s.maxSpeed = s.startSpeed, s.upSpeed = 0;
    return changed;
  };
  Effort e = measureEffort(s, target);
  for (int round = 0; round < 12; ++round) {
    if (fitEvents(e)) {
      e = measureEffort(s, target);
      continue;
    }
    bool fits = e.safe() && e.pieces * 100 >= target * 85 && e.pieces * 100 <= target * 118;
    if (fits) break;
    double f = !e.safe() ? 0.6 : static_cast<double>(target) / std::max(1, e.pieces);
    bool moved = scaleGoals(s, std::clamp(f, 0.4, 2.5));
    if (!moved && f > 1 && mayAddGoal && s.goal[1].type == 0 && s.goal[0].type != 2)
      s.goal[1] = {2, std::max(3, target / 4)}, moved = true;
    if (!moved && f < 1) moved = easeGoals(s, keepEvents, keepGoals);
    if (!moved) break;
    fairGoals(s);
    e = measureEffort(s, target);
  }
  // A level the bot still loses gives way until it is won: smaller goals, easier goals, fewer
  // events.
  for (int round = 0; round < 10 && e.wins < kSeeds; ++round) {
    bool moved = easeEvents(s, keepEvents) || scaleGoals(s, 0.6) || easeGoals(s, keepEvents, keepGoals);
    if (!moved) break;
    fairGoals(s);
    e = measureEffort(s, target);
  }
  // The events once more for the last measure, unless that costs the level its wins.
  LevelSpec before = s;
  if (fitEvents(e)) {
    Effort after = measureEffort(s, target);
    if (after.safe() || !e.safe())
      e = after;
    else
      s = before;
  }
  return e;
}

}  // namespace levelgen

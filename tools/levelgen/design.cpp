#include "tools/levelgen/design.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "tools/levelgen/checks.h"
#include "tools/levelgen/contrast.h"
#include "tools/levelgen/effort.h"
#include "tools/levelgen/likeness.h"
#include "tools/levelgen/motifs.h"
#include "tools/levelgen/rng.h"

namespace levelgen {

namespace {

// Goal types as the goal line writes them.
enum GoalType { Score = 1, Rows = 2, Double = 3, Triple = 4, Quadruple = 5, GoldCells = 8, GreyCells = 19 };
constexpr int kColour = 10;  // 11..17: the piece colours

// When things first appear.
constexpr int kColourGoals = 6, kDoubles = 12, kGrey = 16, kChains = 20, kTriples = 24, kTwoGoals = 30,
              kGold = 36, kQuadruples = 42, kDoubleChains = 45, kScore = 46, kRisingRows = 60,
              kAddedCells = 80, kSpeedUps = 101;
// And what keeps coming after: bigger multi-clear goals, two multi-clear goals together, chained
// columns, quick rising rows, a fast start, all three board events at once, a late speed-up,
// double-chain lattices, cells added every other lock, and the gauntlet before the last level.
// Each comes on the breather after a milestone, so that it is the one new thing there.
constexpr int kMoreClears = 201, kTwoMultiClears = 301, kChainColumns = 401, kQuickRows = 501,
              kFastStart = 601, kAllEvents = 701, kLateSpeedUp = 801, kChainLattice = 1101,
              kQuickCells = 1201, kGauntlet = 1391;

const Palette kPalettes[] = {
    {"sunrise", 6, 4, 3}, {"ocean", 5, 7, 2},   {"candy", 1, 4, 7},  {"forest", 2, 6, 4},
    {"ember", 3, 6, 1},   {"glacier", 7, 5, 1}, {"meadow", 2, 4, 7}, {"dusk", 1, 5, 3},
};
constexpr int kPaletteCount = 8;

int lerp(int a, int b, int num, int den) {
  return a + (b - a) * num / den;
}

// Knob value between lo (at t = 0) and hi (at t = 1000).
int knob(int lo, int hi, int t) {
  return lo + (hi - lo) * std::clamp(t, 0, 1000) / 1000;
}

bool milestone(int n) {
  return n % 50 == 0;
}

// The long climb alone, without the chapter's ramp and the wave of ten.
int baseOf(int n) {
  // Quick at first, then steady, flattening toward the end of the pack.
  static const int pts[][2] = {{1, 0},     {10, 50},   {30, 120},  {50, 170},   {100, 250},
                               {200, 350}, {400, 490}, {700, 650}, {1000, 780}, {1400, 900}};
  for (size_t i = 0; i + 1 < std::size(pts); ++i)
    if (n >= pts[i][0] && n <= pts[i + 1][0])
      return lerp(pts[i][1], pts[i + 1][1], n - pts[i][0], pts[i + 1][0] - pts[i][0]);
  return 0;
}

// The introduction levels: each teaches its feature alone.
bool introduces(int n) {
  for (const Feature& f : features())
    if (f.firstLevel == n) return true;
  return false;
}

}  // namespace

const std::vector<Feature>& features() {
  static const std::vector<Feature> f = {
      {"rows to clear", 1},
      {"colour cells", kColourGoals},
      {"double clears", kDoubles},
      {"grey cells", kGrey},
      {"chains", kChains},
      {"triple clears", kTriples},
      {"two goals", kTwoGoals},
      {"gold cells", kGold},
      {"quadruple clears", kQuadruples},
      {"double chains", kDoubleChains},
      {"score", kScore},
      {"rising rows", kRisingRows},
      {"added cells", kAddedCells},
      {"speed-ups", kSpeedUps},
      {"more multi-clears a level", kMoreClears},
      {"two multi-clear goals", kTwoMultiClears},
      {"chained columns", kChainColumns},
      {"quick rising rows", kQuickRows},
      {"fast start", kFastStart},
      {"all three board events", kAllEvents},
      {"late speed-up", kLateSpeedUp},
      {"double-chain lattice", kChainLattice},
      {"quick added cells", kQuickCells},
      {"the gauntlet", kGauntlet},
  };
  return f;
}

int difficultyOf(int n) {
  int base = baseOf(n);
  // Within a chapter of 50 levels: a gentle rise, and in every ten a climb to a peak at the ninth
  // with breathers at the first and fifth; the fiftieth is the chapter's milestone.
  int p = (n - 1) % 50 + 1;
  int ramp = (p - 1) * 60 / 49 - 30;
  static const int ten[] = {-60, -25, 0, 25, -70, -10, 15, 40, 60, 10};
  int wave = ten[(p - 1) % 10];
  if (milestone(n)) wave = 70;
  // The last ten climb without a breather to the last level, the hardest of all.
  if (n >= kGauntlet) wave = n == kLevels ? 110 : (n - kGauntlet) * 10 - 10;
  // The first levels teach; their waves are small.
  int scale = std::min(n, 30);
  int t = base + (ramp + wave) * scale / 30;
  return std::clamp(t, 0, 1000);
}

int targetEffort(int n) {
  // The pieces the long climb asks for of a player as strong as the bot with look-ahead, and the
  // wave on top of it: a level 85 points above the climb takes 2.7 times as long (at most 3 times:
  // the milestones).
  static const int pts[][2] = {{1, 6},    {10, 8},   {30, 11},  {50, 13},   {100, 17},
                               {200, 21}, {400, 26}, {700, 32}, {1000, 38}, {1400, 45}};
  int climb = 6;
  for (size_t i = 0; i + 1 < std::size(pts); ++i)
    if (n >= pts[i][0] && n <= pts[i + 1][0])
      climb = lerp(pts[i][1], pts[i + 1][1], n - pts[i][0], pts[i + 1][0] - pts[i][0]);
  double wave = std::min(3.0, std::exp((difficultyOf(n) - baseOf(n)) / 85.0));
  return std::max(3, static_cast<int>(climb * wave + 0.5));
}

namespace {

// The generator measures with the bot without look-ahead; the one with look-ahead (the one
// levelcheck plays) takes fewer pieces, by how much depends on the goal: measured over the whole
// pack, in hundredths, by the first goal's type.
int modelTarget(const LevelSpec& s) {
  int t = s.goal[0].type, ratio = 80;
  if (t == 2) ratio = 88;
  if (t == 1) ratio = 84;
  if (t == 3) ratio = 77;
  if (t == 4) ratio = 63;
  if (t == 5) ratio = 85;
  if (t == 8) ratio = 74;
  if (t == 19) ratio = 65;
  return targetEffort(s.number) * 100 / ratio;
}

}  // namespace

Beat beatOf(int n) {
  if (milestone(n) || n == kLevels) return Beat::Milestone;
  if (n >= kGauntlet) return Beat::Peak;
  int p = (n - 1) % 10 + 1;
  return p == 9 ? Beat::Peak : p == 1 || p == 5 ? Beat::Breather : Beat::Plain;
}

namespace {

struct History {
  std::map<int, int> goalLastUsed;           // goal kind -> level
  std::map<std::string, int> motifLastUsed;  // motif -> level
  // The layouts so far by the goal kinds they came with: none may come back within a few cells.
  std::map<std::pair<int, int>, std::vector<Layout>> layouts;
  int shaftBlocks = 0;
};

// The plain block beside a shaft, at most this many times in the pack.
constexpr int kShaftBlocks = 6;

// The goal kinds (colour goals all count as one kind here) open at level n.
std::vector<std::pair<int, int>> goalDeck(int n) {
  // kind, weight (tenths)
  std::vector<std::pair<int, int>> d = {{Rows, 30}};
  if (n >= kColourGoals) d.push_back({kColour, 30});
  if (n >= kDoubles) d.push_back({Double, 20});
  if (n >= kGrey) d.push_back({GreyCells, 20});
  if (n >= kTriples) d.push_back({Triple, 14});
  if (n >= kGold) d.push_back({GoldCells, 20});
  if (n >= kQuadruples) d.push_back({Quadruple, 10});
  if (n >= kScore) d.push_back({Score, 15});
  return d;
}

bool multiClear(int kind) {
  return kind >= Double && kind <= Quadruple;
}

int pickGoalKind(int n, History& h, Rng& rng, int avoid) {
  // A newly opened kind is the level's goal on the level it opens.
  static const std::pair<int, int> opens[] = {
      {kColourGoals, kColour}, {kDoubles, Double},    {kGrey, GreyCells},
      {kTriples, Triple},      {kGold, GoldCells},    {kQuadruples, Quadruple},
      {kScore, Score},         {kMoreClears, Double}, {kTwoMultiClears, Double}};
  if (avoid < 0)
    for (auto [first, kind] : opens)
      if (n == first) return kind;
  if (n == kTwoMultiClears) return Triple;
  int best = -1;
  long bestScore = -1;
  for (auto [kind, w] : goalDeck(n)) {
    if (kind == avoid) continue;
    // Two multi-clear goals pull the player two ways; only late in the pack, and never two big ones.
    if (multiClear(kind) && multiClear(avoid) && (n < kTwoMultiClears || (kind != Double && avoid != Double)))
      continue;
    int last = h.goalLastUsed.count(kind) ? h.goalLastUsed[kind] : 0;
    long s = static_cast<long>(w) * (n - last) * 10 + rng.below(60);
    if (s > bestScore) {
      bestScore = s;
      best = kind;
    }
  }
  return best < 0 ? Rows : best;
}

// `bigClears`: a triple or quadruple goal; `rising`: rows will rise under the layout.
// `tried`: motifs whose layouts came too close to earlier levels (left out unless all are).
const Motif& pickMotif(int n, int goalKind, bool bigClears, bool rising, History& h, Rng& rng,
                       const std::set<std::string>& tried) {
  // A motif is shown on the level it first appears.
  for (const Motif& m : motifs())
    if (m.firstLevel == n && !h.motifLastUsed.count(m.name) && !tried.count(m.name)) return m;
  const Motif* best = nullptr;
  long bestScore = -1;
  for (const Motif& m : motifs()) {
    if (m.firstLevel > n || tried.count(m.name)) continue;
    long w = 10;
    if (m.family == Family::Picture) w = 8;
    if (m.family == Family::Dig) w = 9;
    if (m.family == Family::Structure) w = 6;
    // Goals that want a shape: the well for big clears, pictures and skylines for gold.
    if ((goalKind == Quadruple || goalKind == Triple) && std::string(m.name) == "well") w *= 4;
    if (goalKind == GoldCells && (m.family == Family::Picture || std::string(m.name) == "skyline")) w *= 3;
    if (goalKind == GreyCells && (m.family == Family::Dig || m.family == Family::Picture)) w *= 2;
    // Shelves hide their well under a slab, and a tall picture leaves rising rows little room.
    if (bigClears && (std::string(m.name) == "shelves" || std::string(m.name) == "arch")) w = 0;
    if (rising && m.family == Family::Picture) w /= 4;
    // Motifs new in the last hundred levels come round more often.
    if (n - m.firstLevel < 100 && m.firstLevel > 150) w *= 2;
    int last = h.motifLastUsed.count(m.name) ? h.motifLastUsed[m.name] : 0;
    long s = w * std::min(n - last, 40) * 10 + rng.below(80);
    if (n - last < 3) s = 0;
    if (s > bestScore) {
      bestScore = s;
      best = &m;
    }
  }
  return best ? *best : pickMotif(n, goalKind, bigClears, rising, h, rng, {});
}

// Chains on a share of the layout's cells, on a pattern that reads as designed. A picture's
// outline stays free of them (`ground` is the role around the picture, Empty for other layouts).
void addChains(Canvas& k, int style, int permille, int doubleShare, Rng& rng, Role ground) {
  int filled = k.cells();
  int want = std::max(2, filled * permille / 1000);
  auto outline = [&](int r, int c) {
    if (ground == Empty || k.role[r][c] == ground) return false;
    for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (k.in(r + dr, c + dc) && (k.role[r + dr][c + dc] == ground || !k.filled(r + dr, c + dc)))
        return true;
    return false;
  };
  std::vector<std::pair<int, int>> picks;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      if (!k.filled(r, c) || outline(r, c)) continue;
      bool top = !k.filled(r + 1, c);
      bool on = false;
      switch (style % 7) {
        case 0:
          on = top && c % 2 == 0;
          break;
        case 1:
          on = (r * 3 + c) % 4 == 0;
          break;
        case 2:
          on = k.role[r][c] == C || k.role[r][c] == Gold;
          break;
        case 3:
          on = r % 3 == 1;
          break;
        case 4:
          on = c == 0 || c == kCols - 1 || c == 5;
          break;
        case 5:  // chained columns: every third column from the bottom up
          on = c % 3 == 1;
          break;
        default:  // a lattice of double chains
          on = (r + c) % 2 == 0 && r % 2 == 0;
          break;
      }
      if (on) picks.push_back({r, c});
    }
  // A pattern that finds nothing on this layout (accents on a plain grey block) gives way to the
  // tops of every other column.
  if (picks.empty() && style % 7 != 0) return addChains(k, 0, permille, doubleShare, rng, ground);
  // Keep every other pick until the share is met, the lowest first.
  int step = std::max<int>(1, static_cast<int>(picks.size()) / std::max(1, want));
  int placed = 0;
  for (size_t i = 0; i < picks.size() && placed < want; i += step, ++placed) {
    auto [r, c] = picks[i];
    k.locks[r][c] = style % 7 == 6 || rng.below(1000) < doubleShare ? 2 : 1;
  }
}

// Grey bedrock: the bottom row's cells turn grey.
void greyBase(Canvas& k, int rows) {
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (k.filled(r, c)) k.set(r, c, Grey);
}

// Gold on a few cells near the top of the stack when the motif has none.
void sprinkleGold(Canvas& k, int want) {
  int placed = k.count(Gold);
  for (int c : {5, 2, 8, 4, 6, 1, 9, 3, 7, 0, 10}) {
    if (placed >= want) return;
    int h = 0;
    for (int r = kRows - 1; r >= 0; --r)
      if (k.filled(r, c)) {
        h = r + 1;
        break;
      }
    if (h >= 2 && k.role[h - 2][c] != Gold) {
      k.set(h - 2, c, Gold);
      ++placed;
    }
  }
}

int roundTo(int v, int step) {
  return (v + step / 2) / step * step;
}

int goalCount(int kind, int t, const Canvas& k, const LevelSpec& s, Rng& rng, int colourLook) {
  // Cell goals ask for most of the layout's cells of their look, more of them as the curve climbs,
  // so that the layout has to be taken apart, not just its top rows. The effort fitting scales
  // all of them afterwards.
  int share = knob(650, 950, t);
  switch (kind) {
    case Rows:
      return knob(3, 24, t) + rng.below(3);
    case Double:
      return std::min(multiClearCap(Double, s.number), knob(2, 7, t));
    case Triple:
      return std::min(multiClearCap(Triple, s.number), knob(1, 4, t));
    case Quadruple:
      return std::min(multiClearCap(Quadruple, s.number), knob(1, 3, t));
    case Score:
      // Rising rows make every point dearer.
      return roundTo((knob(1000, 8000, t) + rng.below(600)) * (s.lineUp > 0 ? 6 : 10) / 10, 100);
    case GoldCells: {
      int have = k.count(Gold);
      return std::max(1, std::min(have, std::max(knob(3, 14, t), have * share / 1000)));
    }
    case GreyCells: {
      int have = k.count(Grey), more = (s.lineUp > 0 ? 20 : 0) + (s.makeBlock > 0 ? 6 : 0);
      return std::max(1, std::min(have + more, std::max(knob(6, 30, t), have * share / 1000)));
    }
    default:
      return std::max(knob(6, 26, t) + rng.below(4), s.layout.count(colourLook) * share / 1000 + 2);
  }
}

// The piece colour the layout shows most, with its count.
std::pair<int, int> commonestColour(const Layout& l) {
  int best = 1, bestN = -1;
  for (int look = 1; look <= 7; ++look)
    if (l.count(look) > bestN) bestN = l.count(look), best = look;
  return {best, bestN};
}

// A level made again after the fitting: the goal kinds it ended with, and layouts from another
// run of tries.
struct Redo {
  int kind1 = 0, kind2 = 0;
  int firstTry = 0;
};

LevelSpec designLevel(int n, History& h, const Redo* redo = nullptr) {
  LevelSpec s;
  s.number = n;
  int t = difficultyOf(n);
  s.difficulty = t;
  Rng rng(seedFor(n, 1));
  bool intro = introduces(n);

  // Each level leans on one side of the difficulty: the layout, the speed, the goals or the board
  // events; the others ease off a little. Milestones lean on everything.
  int focus = rng.below(4);
  int lean = 140 * std::min(n, 30) / 30, ease = 70 * std::min(n, 30) / 30;
  auto tf = [&](int side) {
    return milestone(n) ? t + 60 : std::clamp(side == focus ? t + lean : t - ease, 0, 1000);
  };
  int tLayout = tf(0), tSpeed = tf(1), tGoal = tf(2), tEvents = tf(3);

  // Goals first: they pick the layout that serves them. An introduction has one goal (two on the
  // level that introduces two goals, or two multi-clear goals).
  int kind1 = pickGoalKind(n, h, rng, -1);
  bool two = n >= kTwoGoals && (n == kTwoGoals || n == kTwoMultiClears || milestone(n) ||
                                rng.chance(std::min(800, 350 + t / 2)));
  if (intro && n != kTwoGoals && n != kTwoMultiClears) two = false;
  int kind2 = two ? pickGoalKind(n, h, rng, kind1) : 0;
  if (kind2 == kind1) kind2 = 0;
  // Events and chains are learnt on rows: every row cleared shows what they do.
  for (int first : {kChains, kDoubleChains, kRisingRows, kAddedCells, kSpeedUps, kChainColumns, kQuickRows,
                    kFastStart, kAllEvents, kLateSpeedUp, kChainLattice, kQuickCells})
    if (n == first) kind1 = Rows, kind2 = 0;
  // The finale: rows to clear under rising rows, and the showpiece's gold.
  if (n == kLevels) kind1 = Rows, kind2 = GoldCells;
  if (redo) kind1 = redo->kind1, kind2 = redo->kind2;

  // Board events. An introduction shows its own event alone.
  bool rising = n >= kRisingRows && (n == kRisingRows || rng.chance(200 + tEvents * 4 / 10));
  bool added = n >= kAddedCells && (n == kAddedCells || rng.chance(200 + tEvents * 35 / 100));
  bool speedUps = n >= kSpeedUps && (n == kSpeedUps || rng.chance(250 + tSpeed * 35 / 100));
  if (intro) {
    rising = n == kRisingRows || n == kQuickRows || n == kAllEvents || n == kGauntlet;
    added = n == kAddedCells || n == kQuickCells || n == kAllEvents;
    speedUps = n == kSpeedUps || n == kLateSpeedUp || n == kAllEvents;
  }
  if (rising && added && speedUps && n < kAllEvents) speedUps = false;
  // Rising rows fight the well a triple or quadruple goal needs: such levels have none.
  bool bigClears = kind1 == Triple || kind1 == Quadruple || kind2 == Triple || kind2 == Quadruple;
  if (bigClears) rising = false;
  // The gauntlet: rows rising under every level of the last ten.
  if (n >= kGauntlet && !bigClears) rising = true;
  s.lineUp = rising ? knob(16, 8, tEvents) + (added ? 3 : 0) : 0;
  if (rising && n >= kQuickRows && (n == kQuickRows || rng.chance(250))) s.lineUp = 5;
  s.makeBlock = added ? knob(14, 5, tEvents) + (rising ? 3 : 0) : 0;
  // Cells every other lock leave no room to build a multi-clear.
  if (added && n >= kQuickCells && (n == kQuickCells || rng.chance(250)) && !multiClear(kind1) &&
      !multiClear(kind2))
    s.makeBlock = 2;

  // Speeds: from a second a row at level 1 to about a third of a second at the end; later in the
  // pack some levels start at their fastest, others start calm and speed up hard.
  s.startSpeed = n <= 5 ? n - 1 : knob(4, 66, tSpeed);
  bool fastStart = n >= kFastStart && !speedUps && (n == kFastStart || rng.chance(200));
  bool lateSpeedUp = speedUps && n >= kLateSpeedUp && (n == kLateSpeedUp || rng.chance(300));
  if (fastStart) s.startSpeed = std::min(85, std::max(70, s.startSpeed + 15));
  if (speedUps) {
    s.increaseSpeed = knob(24, 10, tSpeed);
    s.upSpeed = knob(1, 4, tSpeed);
    s.maxSpeed = std::min(90, s.startSpeed + knob(10, 28, tSpeed));
    if (lateSpeedUp) {
      s.startSpeed = std::max(10, s.startSpeed - 25);
      s.upSpeed = 8;
      s.maxSpeed = std::min(90, s.startSpeed + 45);
    }
  } else {
    s.maxSpeed = s.startSpeed;
  }

  // The layout: tried again while it comes too close to an earlier level with the same goals.
  const Motif* motif = nullptr;
  Canvas k;
  const Palette* pal = nullptr;
  std::pair<int, int> kinds{std::min(kind1, kind2), std::max(kind1, kind2)};
  std::vector<Layout>& earlier = h.layouts[kinds];
  std::set<std::string> tried;
  struct Try {
    Canvas k;
    const Motif* motif;
    const Palette* pal;
    LevelSpec s;
    int score;
  };
  std::optional<Try> best;
  bool accepted = false;
  const int firstTry = redo ? redo->firstTry : 0;
  for (int attempt = firstTry; attempt < firstTry + 40; ++attempt) {
    Rng lr(seedFor(n, 2 + static_cast<uint64_t>(attempt)));
    k = Canvas{};
    MotifParams p;
    p.rng = &lr;
    p.variant = lr.below(1000);
    p.gapWidth = tLayout < 250 ? 3 : tLayout < 600 ? 2 : (lr.chance(500) ? 2 : 1);
    // Few plain shafts: a block beside a shaft plays the same every time.
    p.shaft = h.shaftBlocks < kShaftBlocks && lr.chance(std::max(60, 500 - tLayout * 6 / 10));
    p.gold = n >= kGold;
    bool greyWanted = kind1 == GreyCells || kind2 == GreyCells;
    p.background = (greyWanted || (n >= kGrey && lr.chance(300))) ? Grey : B;
    int palette = (n * 5 + (n - 1) / 50 + attempt) % kPaletteCount;
    pal = &kPalettes[palette];
    if (milestone(n) && n < 1000) {
      motif = motifByName("dig");
      p.background = Grey;
      p.gold = true;
      p.gapWidth = 2;
      drawNumber(k, n, p);
      s.motif = "number " + std::to_string(n);
    } else {
      if (milestone(n)) {
        static const char* shows[] = {"trophy",  "crown", "star", "heart", "diamond",
                                      "invader", "house", "tree", "ghost"};
        motif = motifByName(shows[(n / 50) % 9]);
        // The showpiece in gold and colour on grey tiles.
        p.gold = true;
        p.background = Grey;
      } else if (intro && n >= kRisingRows) {
        // An introduction stands on a plain, open surface, so the new thing is all there is to see.
        static const char* plain[] = {"stairs", "pyramid", "valley", "waves"};
        motif = motifByName(plain[n % 4]);
        for (int i = 0; i < 4; ++i)
          if (!tried.count(plain[(n + i) % 4])) {
            motif = motifByName(plain[(n + i) % 4]);
            break;
          }
      } else {
        motif = &pickMotif(n, kind1, bigClears, rising, h, lr, tried);
      }
      int maxH = 3 + tLayout * 7 / 1000;
      if (motif->family == Family::Dig) maxH = 2 + tLayout * 6 / 1000;
      if (motif->family == Family::Structure) maxH = 3 + tLayout * 6 / 1000;
      if (motif->family == Family::Picture) {
        p.shaft = h.shaftBlocks < kShaftBlocks && (p.shaft || tLayout < 300);
        // Gaps a cell wide all over a picture's ground turn it into noise.
        p.gapWidth = std::max(p.gapWidth, 2);
        // A picture reads only in a colour that stands out from its ground.
        for (int d = 0; d < kPaletteCount; ++d) {
          const Palette& q = kPalettes[(palette + d) % kPaletteCount];
          if (lookContrast(q.a, p.background == Grey ? 9 : q.b) >= kPictureContrast) {
            pal = &q;
            break;
          }
        }
      }
      // Rising rows lift the layout; it starts lower. Later tries go lower too.
      if (rising) maxH -= 2;
      maxH -= (attempt / 4) % 3;
      p.height = std::clamp(maxH, 2, 10);
      motif->draw(k, p);
      s.motif = motif->name;
    }
    if (greyWanted && k.count(Grey) < 4) greyBase(k, 1 + tLayout / 400);
    if (kind1 == GoldCells || kind2 == GoldCells) sprinkleGold(k, 4 + tLayout / 250);
    k.openFullRows(lr.below(kCols));
    bool chainsIntro = n == kChains || n == kDoubleChains || n == kChainColumns || n == kChainLattice;
    bool chains = n >= kChains &&
                  (chainsIntro || (!intro && (milestone(n) || lr.chance(std::min(800, 300 + tLayout / 2)))));
    if (chains) {
      int doubles = n == kDoubleChains ? 1000 : n > kDoubleChains ? knob(0, 550, tLayout) : 0;
      int style = lr.below(n >= kChainLattice ? 7 : n >= kChainColumns ? 6 : 5);
      if (n == kChainColumns) style = 5;
      if (n == kChainLattice) style = 6;
      // An introduction of chains shows enough of them to learn how they break.
      int share = chainsIntro ? std::max(150, knob(60, 300, tLayout)) : knob(60, 300, tLayout);
      Role ground =
          motif->family == Family::Picture || s.motif.rfind("number", 0) == 0 ? p.background : Empty;
      addChains(k, style, share, doubles, lr, ground);
    }
    s.layout = paint(k, *pal);
    s.figureLook = s.groundLook = 0;
    if (motif->family == Family::Picture) {
      s.figureLook = pal->a;
      s.groundLook = p.background == Grey ? 9 : pal->b;
    } else if (milestone(n) && n < 1000) {
      s.figureLook = 8;  // the number in gold on grey
      s.groundLook = 9;
    }
    if (k.cells() == 0) continue;  // every level starts from a layout
    int nearest = kRows * kCols;
    for (const Layout& e : earlier) nearest = std::min(nearest, shapeDistance(e, s.layout));
    // A colour goal wants a layout that holds the colour.
    bool colourless = (kind1 == kColour || kind2 == kColour) && commonestColour(s.layout).second < 3;
    bool plainShaft = shaftBlock(s.layout) && h.shaftBlocks >= kShaftBlocks;
    int score = nearest - (colourless || plainShaft ? 1000 : 0);
    if (!best || score > best->score) best = Try{k, motif, pal, s, score};
    if (nearest > kNearDuplicate && !colourless && !plainShaft) {
      accepted = true;
      break;
    }
    // The next try takes another motif, or the same one lower.
    tried.insert(s.motif);
  }
  // When every try came close to an earlier level, the one farthest from them all.
  if (!accepted && best) {
    k = best->k;
    motif = best->motif;
    pal = best->pal;
    s = best->s;
  }
  earlier.push_back(s.layout);
  h.shaftBlocks += shaftBlock(s.layout);
  s.palette = pal->name;

  // Goal counts, then the checks that keep the level fair.
  int colourLook = pal->a;
  auto makeGoal = [&](int kind, int tt) {
    GoalSpec g;
    if (kind == 0) return g;
    if (kind == kColour) {
      auto [look, have] = commonestColour(s.layout);
      if (have < 3) {
        // No colour to speak of (a number in gold on grey): rows instead.
        kind = Rows;
      } else {
        colourLook = look;
        g.type = kColour + look;
      }
    }
    if (kind != kColour) g.type = kind;
    g.count = goalCount(kind, tt, k, s, rng, colourLook);
    return g;
  };
  s.goal[0] = makeGoal(kind1, tGoal);
  // The first levels are short lessons: 3 rows, then 4 and 5.
  static const int lesson[] = {3, 4, 5, 5, 4};
  if (n <= 5 && s.goal[0].type == Rows) s.goal[0].count = lesson[n - 1];
  s.goal[1] = makeGoal(kind2, tGoal * 6 / 10);
  if (s.goal[1].type == s.goal[0].type) s.goal[1] = {};
  // Second goals are lighter.
  if (s.goal[1].type == Rows || (s.goal[1].type > kColour && s.goal[1].type < GreyCells))
    s.goal[1].count = std::max(3, s.goal[1].count * 2 / 3);
  if (s.goal[1].type == Score) s.goal[1].count = roundTo(std::max(800, s.goal[1].count * 2 / 3), 100);
  // Every level past the first few takes some pieces; breathers are short, not trivial.
  lengthen(s, n <= 10 ? 3 : 5 + t / 200, n >= kTwoGoals && !intro);
  fairGoals(s);

  h.goalLastUsed[kind1] = n;
  if (kind2) h.goalLastUsed[kind2] = n;
  h.motifLastUsed[s.motif] = n;

  for (const Feature& f : features())
    if (f.firstLevel == n) s.note = s.note.empty() ? std::string(f.name) : s.note + ", " + f.name;
  for (const Motif& m : motifs())
    if (m.firstLevel == n && s.motif == m.name && m.firstLevel > 150)
      s.note = s.note.empty() ? std::string("the ") + m.name : s.note + ", the " + m.name;
  if (milestone(n)) s.note = s.note.empty() ? "milestone" : "milestone, " + s.note;
  return s;
}

// Fits a level's goals and events to the effort its place asks for.
void fitLevel(LevelSpec& s) {
  // The first five are lessons of a few rows each; they stay as they are.
  if (s.number <= 5) return;
  bool keep = s.number == kRisingRows || s.number == kAddedCells || s.number == kSpeedUps ||
              s.number == kQuickRows || s.number == kQuickCells || s.number == kAllEvents ||
              s.number == kLateSpeedUp;
  const bool mayAddGoal = !introduces(s.number) && s.number > kTwoGoals,
             keepGoals = s.number == kTwoMultiClears;
  s.aim = modelTarget(s);
  Effort e = fitEffort(s, s.aim, keep, mayAddGoal, keepGoals);
  // Multi-clear goals are where the two bots part ways most (without look-ahead a double is a
  // lucky find): such a level is played by the bot with look-ahead too, and fitted again by the
  // two bots' ratio on this very level when that bot is far off the effort. A level that bot
  // loses counts as lost.
  bool multi = false;
  for (const GoalSpec& g : s.goal) multi = multi || (g.type >= Double && g.type <= Quadruple);
  if (multi && e.safe()) {
    int want = targetEffort(s.number);
    Effort ahead = measureAhead(s, want);
    if (!ahead.safe()) {
      e.wins = 0;
    } else if (ahead.pieces * 100 < want * 80 || ahead.pieces * 100 > want * 125) {
      double ratio = std::clamp(static_cast<double>(ahead.pieces) / std::max(1, e.pieces), 0.15, 1.5);
      LevelSpec again = s;
      again.aim = static_cast<int>(want / ratio + 0.5);
      Effort refit = fitEffort(again, again.aim, keep, mayAddGoal, keepGoals);
      if (refit.safe()) s = again, e = refit;
    }
  }
  s.effort = e.safe() ? e.pieces : -e.pieces;
  // The level that opens bigger multi-clear goals asks for more than any level before it.
  if (s.number == kMoreClears)
    s.goal[0].count = std::max(s.goal[0].count, multiClearCap(Double, kMoreClears));
}

// Runs fn(i) for every i below n on three threads; each i is one level's own work.
template <class Fn>
void onThreads(size_t n, Fn fn) {
  constexpr unsigned kThreads = 3;
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < kThreads; ++w)
    workers.emplace_back([&fn, n, w] {
      for (size_t i = w; i < n; i += kThreads) fn(i);
    });
  for (std::thread& t : workers) t.join();
}

void fitAll(std::vector<LevelSpec>& levels) {
  onThreads(levels.size(), [&levels](size_t i) { fitLevel(levels[i]); });
}

// How far a fitted level lies from the effort it should take (0 within the fitting's window, else
// the log of the miss); a level the bot loses is the worst miss of all, and a board event that
// comes less than four times in the median run misses as much as a level half as long as it
// should be.
double missOf(const LevelSpec& s) {
  if (s.number <= 5) return 0;
  if (s.effort < 0) return 100;
  double r = static_cast<double>(s.effort) / std::max(1, s.aim);
  double miss = r >= 0.85 && r <= 1.18 ? 0 : std::abs(std::log(r));
  auto quiet = [&](int period, int fires) { return period > 0 && fires < 4; };
  if (quiet(s.lineUp, (s.effort - 1) / std::max(1, s.lineUp)) ||
      quiet(s.makeBlock, (s.effort - 1) / std::max(1, s.makeBlock)) ||
      quiet(s.increaseSpeed, s.effort / std::max(1, s.increaseSpeed)))
    miss = std::max(miss, 0.7);
  return miss;
}

// Colour goals count as one kind when the design looks for layouts to avoid.
int kindOf(int type) {
  return type > kColour && type <= kColour + 7 ? kColour : type;
}

// The goal types a player sees, in order.
std::pair<int, int> goalTypes(const LevelSpec& s) {
  return {std::min(s.goal[0].type, s.goal[1].type), std::max(s.goal[0].type, s.goal[1].type)};
}

// How close level i's layout comes to an earlier level with the same goals.
int nearestEarlier(const std::vector<LevelSpec>& levels, size_t i) {
  int nearest = kRows * kCols;
  for (size_t j = 0; j < i; ++j)
    if (goalTypes(levels[j]) == goalTypes(levels[i]))
      nearest = std::min(nearest, shapeDistance(levels[j].layout, levels[i].layout));
  return nearest;
}

// The history of the design as level i met it, from the levels as they now stand: the motifs
// used before it, the layouts before it by goal kinds, the shaft blocks of all the others.
History historyAt(const std::vector<LevelSpec>& levels, size_t i) {
  History h;
  for (size_t j = 0; j < levels.size(); ++j) {
    if (j == i) continue;
    h.shaftBlocks += shaftBlock(levels[j].layout);
    if (j > i) continue;
    h.motifLastUsed[levels[j].motif] = levels[j].number;
    auto [a, b] = goalTypes(levels[j]);
    h.layouts[{std::min(kindOf(a), kindOf(b)), std::max(kindOf(a), kindOf(b))}].push_back(levels[j].layout);
  }
  return h;
}

// Some layouts do not let the goals meet the effort (the bot loses on them, or the goals reach
// their most or least far from it): such a level is made again with its designed goals from
// fresh layouts, a few times, and the try that fits best is kept. Each level looks at the
// levels as the fitting left them, so the threads need not wait for each other.
void refitMisfits(std::vector<LevelSpec>& levels, const std::vector<LevelSpec>& designed) {
  const std::vector<LevelSpec> before = levels;
  onThreads(levels.size(), [&](size_t i) {
    double miss = missOf(levels[i]);
    // A third off is within the noise of three runs; the introductions stay as designed unless
    // the bot loses them.
    if (miss < 0.3 || (introduces(levels[i].number) && miss < 100)) return;
    for (int round = 0; round < 3 && miss > 0; ++round) {
      History h = historyAt(before, i);
      Redo redo{kindOf(designed[i].goal[0].type), kindOf(designed[i].goal[1].type), 400 + 40 * round};
      LevelSpec again = designLevel(levels[i].number, h, &redo);
      fitLevel(again);
      double m = missOf(again);
      // A try whose fitting had to add a goal beside a cell goal is no lesson before two goals are.
      bool early = levels[i].number < kTwoGoals && again.goal[1].type != 0;
      if (m < miss && !early) miss = m, levels[i] = again;
    }
  });
}

// The fitting may change a level's goals after its layout was chosen (an easier multi-clear goal,
// a row goal beside one at its most), and so bring it close to an earlier level with those goals.
// Such a level is made again with the goals it ended with, from fresh layouts, and fitted again;
// the farthest of a few rounds is kept.
void keepLayoutsApart(std::vector<LevelSpec>& levels) {
  for (size_t i = 0; i < levels.size(); ++i) {
    int nearest = nearestEarlier(levels, i);
    for (int round = 0; round < 6 && nearest <= kNearDuplicate; ++round) {
      History h = historyAt(levels, i);
      Redo redo{kindOf(levels[i].goal[0].type), kindOf(levels[i].goal[1].type), 40 * (round + 1)};
      LevelSpec again = designLevel(levels[i].number, h, &redo);
      fitLevel(again);
      std::swap(again, levels[i]);
      int now = nearestEarlier(levels, i);
      if (now > nearest)
        nearest = now;
      else
        std::swap(again, levels[i]);
    }
  }
}

// The last level is the hardest of all, by a margin, for the bot with look-ahead (the player's
// measure): more rows to clear until it takes a fifth more than the gauntlet and the levels the
// fitting left longest, as long as both bots still win it every time; its board events come less
// often as it grows, so that a long finale is no flood.
void lengthenFinale(std::vector<LevelSpec>& levels) {
  std::vector<size_t> rivals(levels.size() - 1);
  for (size_t i = 0; i < rivals.size(); ++i) rivals[i] = i;
  std::sort(rivals.begin(), rivals.end(), [&](size_t a, size_t b) {
    int gauntletA = levels[a].number >= kGauntlet, gauntletB = levels[b].number >= kGauntlet;
    return gauntletA != gauntletB ? gauntletA > gauntletB : levels[a].effort > levels[b].effort;
  });
  rivals.resize(30);
  std::vector<int> ahead(rivals.size());
  onThreads(rivals.size(), [&](size_t k) {
    ahead[k] = measureAhead(levels[rivals[k]], std::abs(levels[rivals[k]].effort)).pieces;
  });
  int most = *std::max_element(ahead.begin(), ahead.end());
  LevelSpec& last = levels.back();
  Effort lastAhead = measureAhead(last, most);
  for (int round = 0; round < 40 && lastAhead.pieces * 10 < most * 12; ++round) {
    LevelSpec longer = last;
    longer.goal[0].count += std::max(2, longer.goal[0].count / 5);
    int pieces = lastAhead.pieces * (longer.goal[0].count + 1) / (last.goal[0].count + 1);
    if (longer.lineUp > 0) longer.lineUp = std::max(longer.lineUp, pieces / 12);
    if (longer.makeBlock > 0) longer.makeBlock = std::max(longer.makeBlock, pieces / 25);
    // The two bots' runs side by side: the finale is the longest level to play.
    Effort plain, now;
    std::thread byPlain([&] { plain = measureEffort(longer, most * 13 / 10); });
    now = measureAhead(longer, most * 13 / 10);
    byPlain.join();
    if (!plain.safe() || !now.safe()) break;
    last = longer;
    last.effort = plain.pieces;
    lastAhead = now;
  }
}

}  // namespace

std::vector<LevelSpec> designLevels() {
  // The design is made once a process: the fitting plays every level several times.
  static const std::vector<LevelSpec> pack = [] {
    History h;
    std::vector<LevelSpec> out;
    out.reserve(kLevels);
    for (int n = 1; n <= kLevels; ++n) out.push_back(designLevel(n, h));
    const std::vector<LevelSpec> designed = out;
    fitAll(out);
    refitMisfits(out, designed);
    keepLayoutsApart(out);
    lengthenFinale(out);
    // No two levels alike: a repeat gets longer goals until it is its own level.
    std::set<std::string> texts;
    for (LevelSpec& s : out) {
      std::string text = levelText(s, false);
      while (texts.count(text)) {
        s.goal[0].count += 1;
        text = levelText(s, false);
      }
      texts.insert(text);
    }
    return out;
  }();
  return pack;
}

std::string levelText(const LevelSpec& s, bool arcade) {
  std::string t =
      "{\"startSpeed\":" + std::to_string(s.startSpeed) + ",\"maxSpeed\":" + std::to_string(s.maxSpeed) +
      ",\"increaseSpeed\":" + std::to_string(s.increaseSpeed) + ",\"upSpeed\":" + std::to_string(s.upSpeed) +
      ",\"lineUp\":" + std::to_string(s.lineUp) + ",\"makeBlock\":" + std::to_string(s.makeBlock) + "}\n";
  t += "{\"mission1\":\"" + std::to_string(s.goal[0].type) + "_" + std::to_string(s.goal[0].count) +
       "\",\"mission2\":\"" + std::to_string(s.goal[1].type) + "_" + std::to_string(s.goal[1].count) +
       "\"}\n";
  for (int r = kRows - 1; r >= 0; --r) {
    for (int c = 0; c < kCols; ++c) {
      int v = s.layout.code[r][c];
      // The arcade keeps the look alone; its texts write no chains.
      if (arcade) v = v / 10 * 10;
      t += std::to_string(v) + ",";
    }
    t += "\n";
  }
  return t;
}

}  // namespace levelgen

namespace levelgen {

bool readLevelText(const std::string& text, LevelSpec& s, std::string& why) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() != 2 + kRows) {
    why = "has " + std::to_string(lines.size()) + " lines, not " + std::to_string(2 + kRows);
    return false;
  }
  // {"startSpeed":S,"maxSpeed":M,...}: the values in the order levelText writes them.
  auto number = [&](const std::string& line, const std::string& key, int& out) {
    size_t k = line.find("\"" + key + "\":");
    if (k == std::string::npos) return false;
    size_t v = k + key.size() + 3;
    if (v < line.size() && line[v] == '"') ++v;
    try {
      out = std::stoi(line.substr(v));
    } catch (...) {
      return false;
    }
    return true;
  };
  for (auto [key, field] :
       std::initializer_list<std::pair<const char*, int*>>{{"startSpeed", &s.startSpeed},
                                                           {"maxSpeed", &s.maxSpeed},
                                                           {"increaseSpeed", &s.increaseSpeed},
                                                           {"upSpeed", &s.upSpeed},
                                                           {"lineUp", &s.lineUp},
                                                           {"makeBlock", &s.makeBlock}})
    if (!number(lines[0], key, *field)) {
      why = std::string("status line without ") + key;
      return false;
    }
  for (int i = 0; i < 2; ++i) {
    std::string key = "\"mission" + std::to_string(i + 1) + "\":\"";
    size_t k = lines[1].find(key);
    size_t u = k == std::string::npos ? k : lines[1].find('_', k);
    if (u == std::string::npos) {
      why = "goal line without mission" + std::to_string(i + 1);
      return false;
    }
    try {
      s.goal[i].type = std::stoi(lines[1].substr(k + key.size()));
      s.goal[i].count = std::stoi(lines[1].substr(u + 1));
    } catch (...) {
      why = "goal line: mission" + std::to_string(i + 1) + " is not type_count";
      return false;
    }
  }
  for (int k = 0; k < kRows; ++k) {
    const std::string& line = lines[2 + k];
    int r = kRows - 1 - k, c = 0;
    size_t from = 0;
    for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1, ++c) {
      if (c >= kCols) {
        why = "row line " + std::to_string(k) + " has more than 11 codes";
        return false;
      }
      try {
        s.layout.code[r][c] = std::stoi(line.substr(from, comma - from));
      } catch (...) {
        why = "row line " + std::to_string(k) + ": a code is not a number";
        return false;
      }
    }
    if (c != kCols || from != line.size()) {
      why = "row line " + std::to_string(k) + " is not eleven codes each followed by a comma";
      return false;
    }
  }
  return true;
}

}  // namespace levelgen

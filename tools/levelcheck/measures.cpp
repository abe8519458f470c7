/*
 * Turns the bot's runs and the level specs into one LevelMeasure per level, and those into a
 * markdown section. measure() first records what a level shows alone or against earlier levels,
 * then makes a second pass for the neighbours' median, which needs the efforts of later levels
 * too. Specs, results and plain runs are matched by index, not by level number. measuresMarkdown()
 * walks the list block by block, building the table rows and collecting the levels that stand out
 * for the lists below it. It expects the measures in level order.
 */
#include "tools/levelcheck/measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>

#include "tools/levelgen/contrast.h"
#include "tools/levelgen/likeness.h"

namespace levelcheck {

// Integer division drops the unfinished period: with a period of 7, 15 pieces give 14 / 7 = 2
// fires and 14 pieces give 13 / 7 = 1. A period of 0 means the event is off and gives 0.
int lockEventFires(int period, int pieces) {
  return period > 0 && pieces > 1 ? (pieces - 1) / period : 0;
}

int spawnEventFires(int period, int pieces) {
  return period > 0 && pieces > 0 ? pieces / period : 0;
}

// Takes its own copy, so the sort leaves the caller's order alone. An even count gives the mean of
// the middle two: {4, 10} gives 7. The 0 for no values matters to spike() and isShort(), which
// flag nothing when the local median is 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

namespace {

// Sorts indices rather than values, so each rank can be written back to its value's original
// place. {5, 3, 5} becomes {2.5, 1, 2.5}: the two fives hold places 2 and 3 and share the mean.
std::vector<double> ranks(const std::vector<double>& x) {
  std::vector<size_t> order(x.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
  std::vector<double> r(x.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && x[order[j + 1]] == x[order[i]]) ++j;
    // i and j are the first and last zero-based places of a run of equal values; the 1 added makes
    // ranks start at 1.
    double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
    for (size_t k = i; k <= j; ++k) r[order[k]] = mean;
    i = j + 1;
  }
  return r;
}

// Key for comparing levels by goals. Sorting makes the order of the goals irrelevant, unused goals
// (type 0) are dropped, and counts are left out, so levels that differ only in how much they ask
// for share a key.
std::vector<int> goalSet(const levelgen::LevelSpec& s) {
  std::vector<int> g;
  for (const levelgen::GoalSpec& x : s.goal)
    if (x.type) g.push_back(x.type);
  std::sort(g.begin(), g.end());
  return g;
}

}  // namespace

double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size() || x.size() < 2) return 0;
  std::vector<double> a = ranks(x), b = ranks(y);
  double ma = std::accumulate(a.begin(), a.end(), 0.0) / static_cast<double>(a.size());
  double mb = std::accumulate(b.begin(), b.end(), 0.0) / static_cast<double>(b.size());
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  // A constant side has all ranks tied and a zero sum of squares, so this test also prevents a
  // division by zero.
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

std::vector<LevelMeasure> measure(const std::vector<levelgen::LevelSpec>& specs,
                                  const std::vector<LevelResult>& results,
                                  const std::vector<LevelResult>& plain) {
  std::vector<LevelMeasure> out;
  std::map<std::vector<int>, std::vector<size_t>> byGoals;  // earlier levels by goal types
  for (size_t i = 0; i < results.size() && i < specs.size(); ++i) {
    const levelgen::LevelSpec& s = specs[i];
    const LevelResult& r = results[i];
    LevelMeasure m;
    m.level = s.number;
    m.difficulty = s.difficulty;
    m.beat = levelgen::beatOf(s.number);
    std::vector<double> pieces, heights;
    for (const Run& run : r.runs) pieces.push_back(run.pieces), heights.push_back(run.height);
    m.effort = median(pieces);
    // The cast drops a half: stacks of 7 and 8 give 7.
    m.height = static_cast<int>(median(heights));
    if (i < plain.size()) {
      m.plainWins = plain[i].wins();
      m.plainRuns = static_cast<int>(plain[i].runs.size());
    }
    // Holds the indices of earlier levels with this goal set. The search stops at the first one
    // close enough, which is the earliest match and not necessarily the nearest.
    auto& same = byGoals[goalSet(s)];
    for (size_t j : same)
      if (levelgen::shapeDistance(specs[j].layout, s.layout) <= levelgen::kNearDuplicate) {
        m.duplicateOf = specs[j].number;
        break;
      }
    // Added only after the search, or the level would match itself. Duplicates are added too, so a
    // later level can be reported as like one of them.
    same.push_back(i);
    m.shaft = levelgen::shaftBlock(s.layout);
    if (s.figureLook) m.contrast = levelgen::lookContrast(s.figureLook, s.groundLook);
    // Goal types 11 to 17 stand for looks 1 to 7, so a goal of type 14 needs look 4 in the layout.
    for (const levelgen::GoalSpec& g : s.goal)
      if (g.type >= 11 && g.type <= 17 && s.layout.count(g.type - 10) == 0) m.colourLacking = true;
    int p = static_cast<int>(m.effort);
    // Names an event only if the level uses it. With a rising row every 8 locks, a median of 16
    // pieces gives one fire and is listed, while 17 gives two and is not.
    auto quiet = [&](bool on, int fires, const char* name) {
      if (on && fires < 2) m.quietEvents += (m.quietEvents.empty() ? "" : ", ") + std::string(name);
    };
    quiet(s.lineUp > 0, lockEventFires(s.lineUp, p), "rising rows");
    quiet(s.makeBlock > 0, lockEventFires(s.makeBlock, p), "added cells");
    quiet(s.increaseSpeed > 0, spawnEventFires(s.increaseSpeed, p), "speed-ups");
    out.push_back(m);
  }
  for (size_t i = 0; i < out.size(); ++i) {
    std::vector<double> near;
    // The start is tested before subtracting because i is unsigned and would wrap below zero. Near
    // the ends of the pack the window is simply shorter: level index 3 is compared with indices 0
    // to 13 except itself.
    for (size_t j = i >= kNeighbours ? i - kNeighbours : 0; j < out.size() && j <= i + kNeighbours; ++j)
      if (j != i) near.push_back(out[j].effort);
    out[i].local = median(near);
  }
  return out;
}

namespace {

std::string fixed(double v, int digits) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

std::string numbers(const std::vector<int>& v, size_t most = 40) {
  std::string s;
  for (size_t i = 0; i < v.size() && i < most; ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  if (v.size() > most) s += " and " + std::to_string(v.size() - most) + " more";
  return s.empty() ? "none" : s;
}

// Appends an item to a list in words, up to 40 of them and then "…".
std::string most(const std::string& list, const std::string& item, const char* sep) {
  size_t items = list.empty() ? 0 : 1;
  // Counts items by their separators, so `sep` must not occur inside an item.
  for (size_t at = list.find(sep); at != std::string::npos; at = list.find(sep, at + 1)) ++items;
  // The "…" counts as item 41, so once it is there further calls return the list unchanged.
  if (items > 40) return list;
  if (items == 40) return list + sep + "…";
  return list.empty() ? item : list + sep + item;
}

bool allowedHigh(const LevelMeasure& m) {
  return m.beat == levelgen::Beat::Peak || m.beat == levelgen::Beat::Milestone;
}

}  // namespace

std::string measuresMarkdown(const std::vector<LevelMeasure>& m) {
  std::string s;
  // The bounds are printed from the constants the tests use, so the text follows a change to them.
  // kSpike and kShort are shown without decimals, so a fractional bound would appear rounded.
  s += "Per block of 100 levels: the median pieces the bot took (the effort) and the median of each ten "
       "within the block; the rank correlation of the design's curve with the effort; the ninth level of "
       "each ten (the peak) against its ten's mean; levels over " +
       fixed(kSpike, 0) + " times or under 1/" + fixed(kShort, 0) + " of the median of their " +
       std::to_string(kNeighbours) + " neighbours each side (peaks and milestones may stand high, " +
       "breathers low; the others are counted); the median highest stack; the runs the bot without "
       "look-ahead won; layouts within " +
       std::to_string(levelgen::kNearDuplicate) +
       " cells (after mirror and shift) of an earlier level with the same goals; plain blocks beside a "
       "shaft; pictures whose figure and ground differ by less than " +
       std::to_string(levelgen::kPictureContrast) +
       " (CIELAB, the least of normal, deuteranope and protanope sight); colour goals for a colour the "
       "layout lacks; levels with a board event that fires less than twice in the median run.\n\n";
  s += "| levels | effort | by ten | rank corr. | peak / ten | spikes | short | stack | no look-ahead won | "
       "near-dup. | shaft | low-contrast pictures | colour lacking | quiet events |\n";
  s += "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  std::vector<int> spikes, shorts, dups, lowPics, lacking, quiet, shafts;
  for (size_t b = 0, e = 0; b < m.size(); b = e) {
    // Blocks 1-100, 101-200 ... of the pack, whatever levels were played.
    for (e = b; e < m.size() && (m[e].level - 1) / 100 == (m[b].level - 1) / 100;) ++e;
    std::vector<double> effort, design, heights;
    std::string tens;
    double peakRatio = 0;
    int peaks = 0, spk = 0, sht = 0, pw = 0, pr = 0, dup = 0, sh = 0, pics = 0, low = 0, lack = 0, q = 0;
    for (size_t t = b; t < e; t += 10) {
      std::vector<double> ten;
      for (size_t i = t; i < std::min(e, t + 10); ++i) ten.push_back(m[i].effort);
      tens += (tens.empty() ? "" : " ") + fixed(median(ten), 0);
      double mean = std::accumulate(ten.begin(), ten.end(), 0.0) / static_cast<double>(ten.size());
      // Only a full ten with some effort counts toward the peak ratio. Nine levels at 10 pieces
      // and the ninth place at 30 have a mean of 12, giving 30 / 12 = 2.5.
      if (ten.size() == 10 && mean > 0) peakRatio += ten[8] / mean, ++peaks;
    }
    for (size_t i = b; i < e; ++i) {
      const LevelMeasure& x = m[i];
      effort.push_back(x.effort);
      design.push_back(x.difficulty);
      heights.push_back(x.height);
      if (x.spike() && !allowedHigh(x)) ++spk, spikes.push_back(x.level);
      if (x.isShort() && x.beat != levelgen::Beat::Breather) ++sht, shorts.push_back(x.level);
      // Wins and runs are summed over the block before dividing, so each run weighs the same. The
      // percentage is cut to a whole number: 2 of 3 shows as 66%.
      pw += x.plainWins, pr += x.plainRuns;
      if (x.duplicateOf) ++dup, dups.push_back(x.level);
      if (x.shaft) ++sh, shafts.push_back(x.level);
      // A contrast of -1 means no picture; it must be excluded here and below, or it would pass as
      // low contrast.
      if (x.contrast >= 0) ++pics;
      if (x.contrast >= 0 && x.contrast < levelgen::kPictureContrast) ++low, lowPics.push_back(x.level);
      if (x.colourLacking) ++lack, lacking.push_back(x.level);
      if (!x.quietEvents.empty()) ++q, quiet.push_back(x.level);
    }
    s += "| " + std::to_string(m[b].level) + "–" + std::to_string(m[e - 1].level) + " | " +
         fixed(median(effort), 0) + " | " + tens + " | " + fixed(rankCorrelation(design, effort), 2) + " | " +
         (peaks ? fixed(peakRatio / peaks, 2) : "–") + " | " + std::to_string(spk) + " | " +
         std::to_string(sht) + " | " + fixed(median(heights), 0) + " | " +
         (pr ? std::to_string(pw * 100 / pr) + "%" : std::string("–")) + " | " + std::to_string(dup) + " | " +
         std::to_string(sh) + " | " + std::to_string(low) + " of " + std::to_string(pics) + " | " +
         std::to_string(lack) + " | " + std::to_string(q) + " |\n";
  }
  s += "\n";
  auto listed = [&](const char* what, const std::vector<int>& v) {
    s += "- " + std::string(what) + " (" + std::to_string(v.size()) + "): " + numbers(v) + "\n";
  };
  listed("Spikes", spikes);
  listed("Short levels", shorts);
  std::string dupText;
  for (const LevelMeasure& x : m)
    if (x.duplicateOf)
      dupText =
          most(dupText, std::to_string(x.level) + " (like " + std::to_string(x.duplicateOf) + ")", ", ");
  s += "- Near-duplicates (" + std::to_string(dups.size()) + "): " + (dupText.empty() ? "none" : dupText) +
       "\n";
  listed("Plain blocks beside a shaft", shafts);
  listed("Pictures under the contrast bound", lowPics);
  listed("Colour goals for a colour the layout lacks", lacking);
  // Items are joined with "; " because one level's events are already joined with ", ", which
  // most() would count as extra items.
  std::string quietText;
  for (const LevelMeasure& x : m)
    if (!x.quietEvents.empty())
      quietText = most(quietText, std::to_string(x.level) + " " + x.quietEvents, "; ");
  s += "- Board events firing less than twice in the median run (" + std::to_string(quiet.size()) +
       "): " + (quietText.empty() ? "none" : quietText) + "\n";
  // The finale.
  if (!m.empty()) {
    // The strict comparison keeps the earliest level when several share the highest effort.
    const LevelMeasure* hardest = &m[0];
    for (const LevelMeasure& x : m)
      if (x.effort > hardest->effort) hardest = &x;
    s += "- The hardest level by effort: " + std::to_string(hardest->level) + " (" +
         fixed(hardest->effort, 0) + " pieces); the last level takes " + fixed(m.back().effort, 0) + ".\n";
  }
  return s;
}

}  // namespace levelcheck

/*
 * Tracks a level's two goals from start until both are done. Cells, rows and the score arrive
 * through separate calls, and each call is offered to both slots, so two goals of the same type
 * advance together.
 */
#include "core/rules/goals.h"

#include <charconv>

namespace rules {

bool goalTypeCounts(int type) {
  return type == 0 || type == 1 || (type >= 2 && type <= 5) || type == 8 || (type >= 11 && type <= 19);
}

int goalLook(int type) {
  if (type == 8 || type == 18) return 8;
  if (type >= 11 && type <= 17) return type - 10;
  if (type == 19) return 9;
  return 0;
}

void Goals::start(int type1, int count1, int type2, int count2) {
  active = true;
  // Type 0 means no goal, so its slot is done from the start and the other slot alone decides.
  slot[0] = {type1, count1, type1 == 0};
  slot[1] = {type2, count2, type2 == 0};
}

namespace {

void countDown(Goal& g, int by) {
  if (g.count <= 0) return;
  g.count -= by;
  if (g.count <= 0) {
    g.count = 0;
    g.done = true;
  }
}

}  // namespace

void Goals::block(int look) {
  for (Goal& g : slot)
    if (g.type == look + 10 || (look == 8 && g.type == 8)) countDown(g, 1);
}

void Goals::line(int n) {
  // Passes of 2, 3 or 4 rows match types 3, 4 and 5.
  int multi = n >= 2 && n <= 4 ? n + 1 : -1;
  for (Goal& g : slot)
    if (g.type == multi) countDown(g, 1);
  for (Goal& g : slot)
    if (g.type == 2) countDown(g, n);
}

// A score goal keeps its count as the target, and s is the whole score, not an increase.
void Goals::score(int s) {
  for (Goal& g : slot)
    if (g.type == 1 && g.count <= s) g.done = true;
}

bool parseGoal(const std::string& text, int& type, int& count) {
  size_t u = text.find('_');
  if (u == std::string::npos) return false;
  const char* b = text.data();
  auto a = std::from_chars(b, b + u, type);
  auto c = std::from_chars(b + u + 1, b + text.size(), count);
  // Both ptr checks refuse trailing characters, so "3_5x" fails; type and count may already be
  // written by then.
  return a.ec == std::errc{} && a.ptr == b + u && c.ec == std::errc{} && c.ptr == b + text.size();
}

}  // namespace rules

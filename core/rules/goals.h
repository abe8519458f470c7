#pragma once
// The level's two goals, counted as the level's goals panel counts them: removed cells by look,
// passes by the rows they cleared, and the score.
#include <array>
#include <string>

namespace rules {

struct Goal {
  int type = 0;   // 0 none, 1 score, 2 rows, 3..5 double/triple/quadruple clears, 8 and 18 look 8,
                  // 11..17 the piece colours, 19 look 9
  int count = 0;  // what is left to do (for a score goal: the score to reach)
  bool done = true;
};

// Whether a goal type ever counts anything; a slot with any other type is never done.
bool goalTypeCounts(int type);
// The look a cell goal counts (8, 1..7 or 9), or 0 for goals that count no cells.
int goalLook(int type);

// A mode without goals (classic, arcade) has inactive goals: nothing counts and no lock wins.
struct Goals {
  std::array<Goal, 2> slot{};
  bool active = false;

  // Sets both slots from their type and count, as a level starts.
  void start(int type1, int count1, int type2, int count2);
  // A cell of that look was taken out of a cleared row.
  void block(int look);
  // A pass cleared n rows.
  void line(int n);
  // The score after a pass.
  void score(int s);
  bool done() const { return active && slot[0].done && slot[1].done; }
};

// Parses "type_count" as the goal line writes it; false when it is not two whole numbers.
bool parseGoal(const std::string& text, int& type, int& count);

}  // namespace rules

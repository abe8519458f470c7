#pragma once
// The games service's achievements screen, drawn by the game: all 24 with a picture, a readable title
// made from the id's name, locked or unlocked, and the steps of the incremental ones. Scrolls like the
// leaderboard; the close button and the back key close it.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widget.h"
#include "services/games_service.h"
#include "services/screens/scroll_view.h"

class AchievementsScreen : public eng::ComponentT<AchievementsScreen> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UILabel> summaryTxt;
  eng::Ref<ScrollView> list;
  eng::Ref<eng::GameObject> rowTemplate;
  eng::Ref<eng::UILabel> messageTxt;
  int unlockedCount = 0;

  void Start() override;
  void Update() override;

  // One state per achievement, in the hub's order (index 1 first).
  void show(const std::vector<AchievementState>& states);
  void showUnavailable();
  void close();

 private:
  void message(const std::string& text);
};

// From the name an achievement's id is configured under: "achievement_line2x5" gives "DOUBLE ×5" and
// "Clear 2 rows at once 5 times"; "achievement_score_1000" gives "SCORE 1,000" and "Score 1,000 points
// in one game". Other names read as their words.
std::string achievementTitle(const std::string& idName);
std::string achievementDescription(const std::string& idName);

#pragma once
// The games service's leaderboard screen, drawn by the game: the board's name, its top rows (rank,
// name, score; the top three in medal colours), the player's own row highlighted and brought into
// view, and pinned at the foot whether or not it is among the top rows. Scrolls by drag, wheel and
// arrow keys; the close button and the back key close it.
#include <string>

#include "engine/component.h"
#include "engine/ui/widget.h"
#include "services/games_service.h"
#include "services/screens/scroll_view.h"

class LeaderboardScreen : public eng::ComponentT<LeaderboardScreen> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UILabel> boardTxt;
  eng::Ref<ScrollView> list;
  eng::Ref<eng::GameObject> rowTemplate;  // a row, copied for each; kept hidden
  eng::Ref<eng::GameObject> ownRow;       // the pinned row at the foot
  eng::Ref<eng::UILabel> messageTxt;
  std::string boardId;
  int rowCount = 0;
  int playerIndex = -1;  // the player's row among the top rows, -1 when not there

  void Update() override;

  void setBoard(const std::string& id, const std::string& name);
  void show(const LeaderboardPage& page);
  void showUnavailable();
  void close();

 private:
  void message(const std::string& text);
};

// 1234567 as "1,234,567".
std::string groupedNumber(int64_t n);
// At most `maxChars` characters of a UTF-8 name, with "…" when cut.
std::string shortName(const std::string& utf8, size_t maxChars);

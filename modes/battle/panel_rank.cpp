/*
 * Shows the top of the points board and the local player's own standing. makeList empties the
 * panel, puts up a notice and asks the games service; the answer comes later in a callback that
 * builds one row per entry and brings the own row into place. The own row is not a list child: it
 * is parked at y -1000 and moved to -430 once it has data. close empties the list and parks that
 * row again.
 */
#include "modes/battle/panel_rank.h"

#include "audio/play_snd.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "modes/battle/rank_list.h"
#include "services/ad_mob_manager.h"

const eng::TypeInfo& Panel_Rank::Type() {
  using P = Panel_Rank;
  static const eng::TypeInfo t = eng::TypeBuilder<P>("Panel_Rank")
                                     .field("listObj", &P::listObj)
                                     .field("panel", &P::panel)
                                     .field("spring", &P::spring)
                                     .field("myRank", &P::myRank)
                                     .field("num", &P::num)
                                     .field("rowTemplate", &P::rowTemplate)
                                     .field("rowGap", &P::rowGap)
                                     .field("maxRows", &P::maxRows)
                                     .field("noticeTxt", &P::noticeTxt)
                                     .message("setMyRank", &P::setMyRank)
                                     .message(Msg::makeList, &P::makeList)
                                     .message("reset", &P::reset)
                                     .message("close", &P::close)
                                     .message("closeClick", &P::closeClick);
  return t;
}
QUARROW_COMPONENT(Panel_Rank)

namespace {
void place(const eng::Ref<rankList>& row, float x, float y) {
  if (row) row->gameObject->localPosition = {x, y, 0};
}
// An empty text hides the label, which is how the notice is cleared once rows are there.
void notice(const eng::Ref<eng::UILabel>& l, const std::string& text) {
  if (!l) return;
  l->text = text;
  l->gameObject->SetActive(!text.empty());
}
}  // namespace

void Panel_Rank::Start() {
  place(myRank, 0, -1000);
}

void Panel_Rank::setMyRank() {
  place(myRank, 0, -430);
}

void Panel_Rank::makeList() {
  reset();
  // Parked before the request, so an old standing is not shown beside a list still loading.
  place(myRank, 0, -1000);
  notice(noticeTxt, "LOADING…");
  AdMobManager* hub = AdMobManager::Instance();
  if (!hub || !hub->games()) return;
  // The answer may come after the panel is gone, so the callback holds a reference it can test
  // instead of a bare `this`.
  eng::Ref<Panel_Rank> self(this);
  std::string board = hub->allPointBoardId;
  hub->games()->loadTopScores(
      ServiceCall{"loadPointBoard", {board, maxRows}}, board, maxRows,
      [self](std::optional<LeaderboardPage> page) {
        if (!self) return;
        Panel_Rank& p = *self.get();
        // No page means the request failed, while a page without rows is a valid, empty board;
        // each has its own notice.
        if (!page) {
          notice(p.noticeTxt, "THE RANKING CANNOT BE REACHED");
          return;
        }
        // Cleared a second time because two requests may be under way: without this the later
        // answer would add its rows below those of the earlier one.
        p.reset();
        notice(p.noticeTxt, page->top.empty() ? "NO POINTS YET" : "");
        int k = 0;
        for (const LeaderboardRow& r : page->top) {
          // Stops at maxRows even if the page holds more, and builds nothing when the template or
          // the panel is not set.
          if (k >= p.maxRows || !p.rowTemplate || !p.panel) break;
          eng::GameObject* o = eng::Instantiate(p.rowTemplate.get(), p.panel.get());
          if (!o) break;
          o->name = "row_" + std::to_string(k);
          // With the default gap of 100 the rows stand at y 0, -100, -200 and so on downwards.
          o->localPosition = {0, static_cast<float>(-k * p.rowGap), 0};
          if (eng::GameObject* me = o->FindChild("me")) me->SetActive(r.isPlayer);
          if (auto* row = o->GetComponent<rankList>())
            row->setRank(r.rank, static_cast<int>(r.score), r.displayName, -1, "null");
          ++k;
        }
        // Filled first and then moved into place. A page without the player leaves the own row
        // parked.
        if (page->player && p.myRank) {
          const LeaderboardRow& me = *page->player;
          p.myRank->setRank(me.rank, static_cast<int>(me.score), me.displayName, -1, "null");
          p.setMyRank();
        }
      });
}

// Destroys every child of `panel`, so rowTemplate must not be one of them.
void Panel_Rank::reset() {
  if (!panel) return;
  for (auto& ch : panel->children()) eng::Destroy(ch.get());
}

void Panel_Rank::close() {
  place(myRank, 0, -1000);
  num = 0;
  // Sends the list back to y 0, so that a scrolled list starts at its top when next opened.
  if (spring) {
    spring->target = {spring->target.x, 0, spring->target.z};
    spring->enabled = true;
  }
  reset();
}

void Panel_Rank::closeClick() {
  playSnd("snd_btn", 1.0f);
  close();
  gameObject->localPosition = {-3500, 0, gameObject->localPosition.z};
}

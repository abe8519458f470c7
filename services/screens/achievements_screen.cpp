/*
 * Turns achievement states into a scrolling list of rows and makes readable titles and
 * descriptions out of the configured id names. show() rebuilds the list from scratch on each call,
 * copying the row template once per state and filling the copy's children by name. The text
 * functions try the line form, then the score form; a name of neither form is titled by its words
 * and has no description. The message label covers the times without a list: loading and
 * unavailable.
 */
#include "services/screens/achievements_screen.h"
#include "engine/number_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "audio/play_snd.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/screens/leaderboard_screen.h"
#include "services/screens/service_overlay.h"
#include "services/service_config.h"

const eng::TypeInfo& AchievementsScreen::Type() {
  using T = AchievementsScreen;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("AchievementsScreen")
                                     .field("summaryTxt", &T::summaryTxt)
                                     .field("list", &T::list)
                                     .field("rowTemplate", &T::rowTemplate)
                                     .field("messageTxt", &T::messageTxt)
                                     .field("unlockedCount", &T::unlockedCount)
                                     .message("close", &T::close);
  return t;
}
QUARROW_COMPONENT(AchievementsScreen)

namespace {

struct LineName {
  int rows = 0, times = 0;
};

// "line2x5" → {2, 5}; {0, 0} when the name is not of that form.
LineName lineName(const std::string& n) {
  const std::string stem = "achievement_line";
  if (n.rfind(stem, 0) != 0) return {};
  // A view into n, so it must not outlive it. The prefix has matched, so the substr start is
  // within the text.
  const std::string_view rest = std::string_view(n).substr(stem.size());
  const size_t x = rest.find('x');
  if (x == std::string_view::npos) return {};
  const auto rows = wholeNumber<int>(rest.substr(0, x)), times = wholeNumber<int>(rest.substr(x + 1));
  // Rows must be 1 to 9 and times 1 to 1,000,000. All other names give rows 0, which the callers
  // test as "not a line name".
  if (!rows || !times || *rows < 1 || *rows > 9 || *times < 1 || *times > 1000000) return {};
  return {*rows, *times};
}

// 0 means "not a score name", so callers can use the result as a condition; "achievement_score_0"
// therefore counts as an ordinary name.
long scoreName(const std::string& n) {
  const std::string stem = "achievement_score_";
  if (n.rfind(stem, 0) != 0) return 0;
  const long v = wholeNumber<long>(std::string_view(n).substr(stem.size())).value_or(0);
  return v > 0 ? v : 0;
}

std::string words(const std::string& n) {
  // 12 is the length of "achievement_": "achievement_first_win" gives "FIRST WIN".
  std::string s = n.rfind("achievement_", 0) == 0 ? n.substr(12) : n;
  for (char& c : s) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::string achievementTitle(const std::string& idName) {
  static const char* kRows[] = {"", "LINE CLEAR", "DOUBLE", "TRIPLE", "QUAD"};
  if (LineName l = lineName(idName); l.rows > 0) {
    // The empty first entry lets the row count index the table directly. Above 4 the number is
    // spelled out: 6 rows 1000 times gives "6 LINES ×1,000".
    std::string word = l.rows <= 4 ? kRows[l.rows] : std::to_string(l.rows) + " LINES";
    return word + " \u00D7" + groupedNumber(l.times);
  }
  if (long s = scoreName(idName)) return "SCORE " + groupedNumber(s);
  return words(idName);
}

std::string achievementDescription(const std::string& idName) {
  if (LineName l = lineName(idName); l.rows > 0) {
    std::string times = l.times == 1 ? "once" : groupedNumber(l.times) + " times";
    if (l.rows == 1) return "Clear a row " + times;
    return "Clear " + std::to_string(l.rows) + " rows at once " + times;
  }
  if (long s = scoreName(idName)) return "Score " + groupedNumber(s) + " points in one game";
  return "";
}

void AchievementsScreen::Start() {
  // show() may already have run. Its summary is never empty, even "0 OF 24 UNLOCKED", so LOADING
  // does not come back over a filled list.
  if (unlockedCount == 0 && summaryTxt && summaryTxt->text.empty()) message("LOADING\u2026");
}

void AchievementsScreen::Update() {
  if (overlayBackKey()) close();
}

// An empty text hides the label's object, which is how show() takes the message away.
void AchievementsScreen::message(const std::string& text) {
  if (!messageTxt) return;
  messageTxt->text = text;
  messageTxt->gameObject->SetActive(!text.empty());
}

namespace {

// Accepts a null row, so lookups can be nested, as for the children of "gauge". A missing child or
// component gives null, and callers skip that part.
template <class W>
W* widget(eng::GameObject* row, const char* child) {
  eng::GameObject* o = row ? row->FindChild(child) : nullptr;
  return o ? o->GetComponent<W>() : nullptr;
}

// Called as ::show inside the class, where the member show would hide this one.
void show(eng::GameObject* row, const char* child, bool on) {
  if (eng::GameObject* o = row->FindChild(child)) o->SetActive(on);
}

}  // namespace

void AchievementsScreen::show(const std::vector<AchievementState>& states) {
  if (!list || !rowTemplate) return;
  eng::GameObject* holder = list->gameObject;
  clearRows(holder);
  unlockedCount = 0;
  const auto& names = ServiceConfig::achievementNames();
  for (size_t i = 0; i < states.size(); ++i) {
    const AchievementState& a = states[i];
    // Pictures and configured names are both numbered from 1, so the first state uses "achv_1" and
    // names[1]. A state past the end of the names falls back on its own id.
    const size_t index = i + 1;
    const std::string idName = index < names.size() ? names[index] : a.id;
    eng::GameObject* row = eng::Instantiate(rowTemplate.get(), holder);
    row->name = "row" + std::to_string(index);
    row->SetActive(true);
    if (a.unlocked) ++unlockedCount;
    if (auto* pic = widget<eng::UISprite>(row, "pic")) {
      // A locked one in its own shape but in greys: only what is won shows its gold.
      pic->spriteName = (a.unlocked ? "achv_" : "achv_locked_") + std::to_string(index);
      pic->color = a.unlocked ? eng::Color{1, 1, 1, 1} : eng::Color{0.8f, 0.82f, 0.9f, 1};
    }
    if (auto* t = widget<eng::UILabel>(row, "title")) {
      t->text = achievementTitle(idName);
      t->color = a.unlocked ? eng::Color{1, 0.88f, 0.45f, 1} : eng::Color{0.86f, 0.9f, 1, 1};
    }
    if (auto* d = widget<eng::UILabel>(row, "desc")) d->text = achievementDescription(idName);
    if (auto* bg = widget<eng::UISprite>(row, "bg")) bg->spriteName = a.unlocked ? "row_bg_me" : "row_bg";
    // Exactly one mark shows per row: "done" when unlocked, "gauge" when locked with steps to
    // count, "lock" otherwise.
    const bool counted = a.totalSteps > 0 && !a.unlocked;
    ::show(row, "done", a.unlocked);
    ::show(row, "lock", !a.unlocked && !counted);
    ::show(row, "gauge", counted);
    if (counted) {
      // counted guarantees a total above 0, so the clamp's bounds are in order and the division
      // below is valid. 7 of 10 fills 0.7; 12 of 10 shows as "10 / 10".
      const int steps = std::clamp(a.steps, 0, a.totalSteps);
      if (auto* fill = widget<eng::UISprite>(row->FindChild("gauge"), "fill"))
        fill->fillAmount = static_cast<float>(steps) / static_cast<float>(a.totalSteps);
      if (auto* n = widget<eng::UILabel>(row->FindChild("gauge"), "steps"))
        n->text = groupedNumber(steps) + " / " + groupedNumber(a.totalSteps);
    }
  }
  if (summaryTxt)
    summaryTxt->text = std::to_string(unlockedCount) + " OF " + std::to_string(states.size()) + " UNLOCKED";
  message("");
  // The rows are new, so the scroll position of the former list is dropped before they are laid
  // out.
  list->offset = 0;
  list->layout();
}

// Only the message changes; rows and summary stay as they were.
void AchievementsScreen::showUnavailable() {
  message("ACHIEVEMENTS ARE NOT AVAILABLE NOW\nSign in and try again");
}

void AchievementsScreen::close() {
  playSnd("snd_btn", 1.0f);
  if (gameObject) eng::Destroy(gameObject);
}

/*
 * Shows one leaderboard at a time. setBoard names the board and puts up the loading text, then
 * show or showUnavailable replaces that text with the answer. show makes a copy of the template
 * for each row under the list's object, has the list place them and scrolls to the player's row.
 * The pinned row goes through the same fillRow as the copies, so both look alike.
 */
#include "services/screens/leaderboard_screen.h"

#include "audio/play_snd.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "services/screens/service_overlay.h"

const eng::TypeInfo& LeaderboardScreen::Type() {
  using T = LeaderboardScreen;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("LeaderboardScreen")
                                     .field("boardTxt", &T::boardTxt)
                                     .field("list", &T::list)
                                     .field("rowTemplate", &T::rowTemplate)
                                     .field("ownRow", &T::ownRow)
                                     .field("messageTxt", &T::messageTxt)
                                     .field("boardId", &T::boardId)
                                     .field("rowCount", &T::rowCount)
                                     .field("playerIndex", &T::playerIndex)
                                     .message("close", &T::close);
  return t;
}
QUARROW_COMPONENT(LeaderboardScreen)

std::string groupedNumber(int64_t n) {
  // Negating the lowest int64_t would overflow, so one is added before the sign is turned and
  // given back as an unsigned number: -5 becomes -4, then 4, then 5.
  std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ull : static_cast<unsigned long long>(n));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in when the digits still to write, this one included, are a multiple of three.
    // In "1234567" that is at i = 1 (six left) and i = 4 (three left); i > 0 keeps "123" from
    // starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string shortName(const std::string& s, size_t maxChars) {
  size_t chars = 0, i = 0, cut = 0;
  while (i < s.size()) {
    // Marks the byte where the last allowed character starts. A name that is too long keeps
    // maxChars - 1 characters and the ellipsis takes the last place: with 14, thirteen stay.
    if (chars == maxChars - 1) cut = i;
    auto b = static_cast<unsigned char>(s[i]);
    // The first byte of a UTF-8 character tells its length, so i moves by whole characters and the
    // cut does not split one.
    i += b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    ++chars;
  }
  if (chars <= maxChars) return s;
  return s.substr(0, cut) + "\u2026";
}

namespace {

// Gold, silver and bronze for the first three ranks, white after.
eng::Color rankColour(int rank) {
  switch (rank) {
    case 1:
      return {1.0f, 0.84f, 0.3f, 1};
    case 2:
      return {0.85f, 0.89f, 0.97f, 1};
    case 3:
      return {0.88f, 0.6f, 0.36f, 1};
    default:
      return {1, 1, 1, 1};
  }
}

// Finds the parts by their child names and skips those a row does not have.
void fillRow(eng::GameObject* row, const LeaderboardRow& r) {
  if (eng::GameObject* bg = row->FindChild("bg"))
    if (auto* s = bg->GetComponent<eng::UISprite>()) s->spriteName = r.isPlayer ? "row_bg_me" : "row_bg";
  if (eng::GameObject* rank = row->FindChild("rank"))
    if (auto* l = rank->GetComponent<eng::UILabel>()) {
      l->text = std::to_string(r.rank);
      l->color = rankColour(r.rank);
    }
  if (eng::GameObject* medal = row->FindChild("medal")) {
    // Gold, silver and bronze: drawn in their own metal, since a tint would only darken one picture.
    static const char* const kMedals[] = {"icon_medal", "icon_medal_silver", "icon_medal_bronze"};
    // Switched both ways, because the pinned row is filled again by each show and may still carry
    // a medal. The same range test guards the index into kMedals below.
    medal->SetActive(r.rank >= 1 && r.rank <= 3);
    if (auto* s = medal->GetComponent<eng::UISprite>(); s && r.rank >= 1 && r.rank <= 3)
      s->spriteName = kMedals[r.rank - 1];
  }
  if (eng::GameObject* name = row->FindChild("name"))
    if (auto* l = name->GetComponent<eng::UILabel>()) l->text = shortName(r.displayName, 14);
  if (eng::GameObject* score = row->FindChild("score"))
    if (auto* l = score->GetComponent<eng::UILabel>()) l->text = groupedNumber(r.score);
}

}  // namespace

void LeaderboardScreen::Update() {
  if (overlayBackKey()) close();
}

void LeaderboardScreen::setBoard(const std::string& id, const std::string& name) {
  boardId = id;
  if (boardTxt) boardTxt->text = name;
  message("LOADING\u2026");
  // Hidden until show fills it, so it cannot show a rank from the board before.
  if (ownRow) ownRow->SetActive(false);
}

void LeaderboardScreen::message(const std::string& text) {
  if (!messageTxt) return;
  messageTxt->text = text;
  messageTxt->gameObject->SetActive(!text.empty());
}

void LeaderboardScreen::show(const LeaderboardPage& page) {
  if (!list || !rowTemplate) return;
  eng::GameObject* holder = list->gameObject;
  // The old rows must be out of the holder before new ones go in, since the list counts and places
  // the holder's children.
  clearRows(holder);
  rowCount = 0;
  playerIndex = -1;
  for (const LeaderboardRow& r : page.top) {
    eng::GameObject* row = eng::Instantiate(rowTemplate.get(), holder);
    row->name = "row" + std::to_string(rowCount + 1);
    row->SetActive(true);
    fillRow(row, r);
    // A position counted from 0, not the rank: with ranks 1, 2, 2 the third row has index 2.
    if (r.isPlayer) playerIndex = rowCount;
    ++rowCount;
  }
  // Set directly, not through scrollTo, which does nothing when the offset is unchanged and would
  // leave the new rows unplaced.
  list->offset = 0;
  list->layout();
  if (playerIndex >= 0) list->centreOn(playerIndex);
  message(page.top.empty() ? "NO SCORES YET\nBe the first on this board!" : "");
  if (ownRow) {
    ownRow->SetActive(true);
    if (page.player) {
      fillRow(ownRow.get(), *page.player);
    } else {
      // The flag gives the empty row the player's background; its rank and score texts are
      // replaced below.
      LeaderboardRow none;
      none.isPlayer = true;
      fillRow(ownRow.get(), none);
      // Not a player's name: it has the score's room too and is not cut short like one.
      if (eng::GameObject* name = ownRow->FindChild("name"))
        if (auto* l = name->GetComponent<eng::UILabel>()) l->text = "Play to get on the board";
      if (eng::GameObject* rank = ownRow->FindChild("rank"))
        if (auto* l = rank->GetComponent<eng::UILabel>()) l->text = "\u2013";
      if (eng::GameObject* score = ownRow->FindChild("score"))
        if (auto* l = score->GetComponent<eng::UILabel>()) l->text = "";
    }
  }
}

void LeaderboardScreen::showUnavailable() {
  message("THE LEADERBOARD IS NOT AVAILABLE NOW\nSign in and try again");
}

void LeaderboardScreen::close() {
  playSnd("snd_btn", 1.0f);
  if (gameObject) eng::Destroy(gameObject);
}

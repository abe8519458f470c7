/*
 * Builds the list of kept replays and carries out what the player does with them. refresh is the
 * centre: it reads the folder into items_, makes a row for each item and settles which row is
 * chosen. Starring, deleting and importing change the folder through replay::Library, then come
 * back through refresh. Buttons and rows reach the handlers by message name, keys reach them
 * through Update. The chosen row is held both as an index and as an id, so a rebuilt list can find
 * it again.
 */
#include "replay/replays_screen.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "audio/play_snd.h"
#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "modes/battle/match_message.h"
#include "replay/playback.h"
#include "replay/replay_library.h"
#include "replay/replay_modes.h"
#include "services/screens/leaderboard_screen.h"
#include "services/screens/scroll_view.h"
#include "ui/toast.h"

namespace fs = std::filesystem;

const eng::TypeInfo& ReplaysScreen::Type() {
  using T = ReplaysScreen;
  // Built once, on the first call. The message names are matched as text: showRows binds each row
  // to "rowClick", so renaming an entry here means renaming it there too.
  static const eng::TypeInfo t = eng::TypeBuilder<T>("ReplaysScreen")
                                     .field("list", &T::list)
                                     .field("rowTemplate", &T::rowTemplate)
                                     .field("summaryTxt", &T::summaryTxt)
                                     .field("messageTxt", &T::messageTxt)
                                     .field("starTxt", &T::starTxt)
                                     .field("actions", &T::actions)
                                     .field("deletePanel", &T::deletePanel)
                                     .field("deleteTxt", &T::deleteTxt)
                                     .field("selected", &T::selected)
                                     .field("selectedId", &T::selectedId)
                                     .field("count", &T::count)
                                     .field("isDelete", &T::isDelete)
                                     .message("rowClick", &T::rowClick)
                                     .message("watchClick", &T::watchClick)
                                     .message("starClick", &T::starClick)
                                     .message("deleteClick", &T::deleteClick)
                                     .message("deleteYes", &T::deleteYes)
                                     .message("deleteNo", &T::deleteNo)
                                     .message("exportClick", &T::exportClick)
                                     .message("importClick", &T::importClick)
                                     .message("back", &T::back);
  return t;
}
QUARROW_COMPONENT(ReplaysScreen)

namespace replay {

namespace {

const char* resultWord(const std::string& r) {
  if (r == "over") return "GAME OVER";
  if (r == "clear") return "CLEAR";
  if (r == "win") return "WON";
  if (r == "lose") return "LOST";
  return "LEFT";
}

// Counts 60 frames to the second and drops the rest: 11100 frames are 185 s, shown as 3:05. From
// 3600 s on the hours come in front, so 216000 frames give 1:00:00.
std::string length(uint32_t frames) {
  const uint32_t s = frames / 60;
  char buf[24];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%u:%02u", s / 60, s % 60);
  return buf;
}

std::string when(int64_t date) {
  // An empty string stands for an unknown date, and deleteClick leaves out the whole line for it.
  if (date <= 0) return "";
  static const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const std::time_t t = static_cast<std::time_t>(date);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return "";
  char buf[48];
  // tm_year counts from 1900 and tm_mon from 0, hence the sum and the direct index into kMonths.
  std::snprintf(buf, sizeof buf, "%d %s %d  %02d:%02d", tm.tm_mday, kMonths[tm.tm_mon % 12],
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  return buf;
}

// The same game, whichever file it came in: an import of one already kept adds nothing.
bool sameGame(const Replay& a, const Replay& b) {
  return a.digest == b.digest && a.date == b.date && a.end == b.end && a.start == b.start &&
         a.mode == b.mode && a.level == b.level && a.score == b.score && a.random == b.random;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size is tested first because the subtraction is unsigned and would wrap for a string
  // shorter than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// At most this many files of the export folder are looked at by one IMPORT.
constexpr size_t kMaxImportFiles = 200;

// A name short enough for a row: at most `max` characters (whole UTF-8 sequences).
std::string rowName(const std::string& name, size_t max) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < name.size();) {
    size_t n = 1;
    const auto c = static_cast<unsigned char>(name[i]);
    // The first byte of a UTF-8 sequence tells its length. Other bytes count as one character, and
    // substr stops at the end of the string if a sequence is cut short.
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    // Tested only when another character follows, so with a max of 14 a name of 14 characters is
    // returned whole and one of 15 becomes 14 and an ellipsis.
    if (chars == max) return out + "\u2026";
    out += name.substr(i, n);
    i += n;
    ++chars;
  }
  return out;
}

}  // namespace

// Walks the events in recorded order and takes the first room message of kind USER whose payload
// reads as a card. Messages that fail any of these steps are passed over.
std::string opponentOf(const Replay& r) {
  for (const Event& e : r.events) {
    if (e.kind != Event::Room || e.room.kind != RoomRecord::Message) continue;
    const std::string text = match::decodeUtf8(
        std::string_view(reinterpret_cast<const char*>(e.room.data.data()), e.room.data.size()));
    if (match::kindOf(text) != match::Kind::USER) continue;
    if (auto payload = match::payloadOf(text))
      if (auto card = match::readCard(*payload)) return card->name;
  }
  return "";
}

RowText rowText(const Replay& r) {
  RowText t;
  const ModeInfo* m = modeByName(r.mode);
  t.mode = m ? m->label : r.mode;
  if (r.mode == "level") t.mode += " " + std::to_string(r.level);
  if (r.mode == "arcade") t.mode += " STAGE " + std::to_string(r.level);
  // A battle's result is its score column; its detail says what it was.
  std::string what = r.mode == "battle" ? "ROUND" : resultWord(r.result);
  if (r.mode == "battle")
    if (std::string name = opponentOf(r); !name.empty()) what += " VS " + rowName(name, 14);
  // The min keeps the unsigned difference from wrapping when start lies beyond end; the length is
  // then 0:00. A round from frame 3600 to 10320 lasts 6720 frames, shown as 1:52.
  t.detail = what + "  \u00B7  " + length(r.end - std::min(r.end, r.start));
  t.score = r.mode == "battle" ? resultWord(r.result) : groupedNumber(r.score);
  t.when = when(r.date);
  return t;
}

// Can run with no REPLAYS screen open, so it compares against the folder itself and not against a
// screen's items_. The file is read here first, since both the reason for a refusal and the
// comparison are needed before anything is kept.
void importDropped(eng::World& w, const std::string& path) {
  if (w.app.replayFolder.empty()) {
    eng::Warn("a file was dropped, but this game keeps no replays: " + path);
    showToast("THIS GAME KEEPS NO REPLAYS");
    return;
  }
  Library lib(w.app.replayFolder);
  std::string why;
  auto r = readFile(path, why);
  if (!r) {
    eng::Warn("dropped file " + path + " refused: " + why);
    showToast("NOT A REPLAY: " + why);
    return;
  }
  for (const Entry& e : lib.list())
    if (sameGame(e.replay, *r)) {
      showToast("THAT REPLAY IS KEPT ALREADY");
      // The replay already kept becomes the chosen row, so the player sees which one it was.
      if (auto* s = w.FindObjectOfType<ReplaysScreen>()) s->refresh(e.id);
      return;
    }
  auto id = lib.importFrom(path, why);
  if (!id) {
    eng::Warn("dropped file " + path + " not kept: " + why);
    showToast("COULD NOT KEEP THE REPLAY: " + why);
    return;
  }
  eng::Log("replay " + path + " kept as " + *id);
  showToast("REPLAY ADDED TO REPLAYS");
  if (auto* s = w.FindObjectOfType<ReplaysScreen>()) s->refresh(*id);
}

}  // namespace replay

namespace {

// Gives null for a missing row, child or component alike, so a row template may leave out parts
// and the callers just skip them.
template <class W>
W* widget(eng::GameObject* row, const char* child) {
  eng::GameObject* o = row ? row->FindChild(child) : nullptr;
  return o ? o->GetComponent<W>() : nullptr;
}

eng::Color modeColor(const std::string& mode) {
  if (mode == "level") return {0.55f, 0.93f, 0.6f, 1};
  if (mode == "arcade") return {1, 0.74f, 0.38f, 1};
  if (mode == "battle") return {1, 0.55f, 0.55f, 1};
  return {0.6f, 0.78f, 1, 1};
}

void click() {
  playSnd("snd_rot", 0.5f);
}

}  // namespace

std::string ReplaysScreen::folder() const {
  return eng::world().app.replayFolder;
}

// The pointer goes into items_ and dies with the next refresh. A handler that needs the id after
// that copies it first.
const ReplaysScreen::Item* ReplaysScreen::chosen() const {
  return selected >= 0 && selected < static_cast<int>(items_.size()) ? &items_[selected] : nullptr;
}

void ReplaysScreen::Start() {
  if (deletePanel) deletePanel->SetActive(false);
  refresh();
}

// Chooses by id first, then by place. The id is keepId, or the present selectedId when that is
// empty; if no item has it, the old index is used, held to the last row.
void ReplaysScreen::refresh(const std::string& keepId) {
  const std::string want = keepId.empty() ? selectedId : keepId;
  items_.clear();
  if (!folder().empty()) {
    std::vector<std::string> refused;
    for (replay::Entry& e : replay::Library(folder()).list(&refused))
      items_.push_back({e.id, e.path, e.starred, std::move(e.replay)});
    for (const std::string& r : refused) eng::Warn("replay file not listed: " + r);
  }
  // select and Update go by count, so it has to follow items_ before either of them runs again.
  count = static_cast<int>(items_.size());
  // With the last of five rows chosen (4) and four left, this gives 3. It gives -1 when the list
  // is empty or nothing was chosen yet; the line after the loop turns the second case into row 0.
  int at = std::min(selected, count - 1);
  for (int i = 0; i < count; ++i)
    if (items_[i].id == want) at = i;
  if (at < 0 && count > 0) at = 0;
  // The rows must exist before select, which colours them and scrolls to the chosen one.
  showRows();
  select(at);
}

// Makes the rows anew in the order of items_. select and rowClick find a row by counting the
// holder's children, so child n has to stay item n.
void ReplaysScreen::showRows() {
  if (!list || !rowTemplate) return;
  eng::GameObject* holder = list->gameObject;
  clearRows(holder);
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    eng::GameObject* row = eng::Instantiate(rowTemplate.get(), holder);
    row->name = it.id;
    row->SetActive(true);
    const replay::RowText t = replay::rowText(it.replay);
    if (auto* l = widget<eng::UILabel>(row, "mode")) {
      l->text = t.mode;
      l->color = modeColor(it.replay.mode);
    }
    if (auto* l = widget<eng::UILabel>(row, "detail")) l->text = t.detail;
    if (auto* l = widget<eng::UILabel>(row, "score")) l->text = t.score;
    if (auto* l = widget<eng::UILabel>(row, "when")) l->text = t.when;
    if (eng::GameObject* s = row->FindChild("star")) s->SetActive(it.starred);
    // The row passes itself as the argument, and rowClick works out its index from that.
    if (auto* ta = row->GetComponent<eng::TouchArea>())
      ta->onClick = {eng::Binding{eng::Ref<eng::GameObject>(gameObject), "rowClick",
                                  eng::MsgArg(eng::Ref<eng::GameObject>(row))}};
  }
  list->layout();
  if (summaryTxt) {
    int starred = 0;
    for (const Item& it : items_) starred += it.starred;
    summaryTxt->text = count == 0 ? ""
                                  : std::to_string(count) + (count == 1 ? " REPLAY" : " REPLAYS") +
                                        (starred ? "  \u00B7  " + std::to_string(starred) + " STARRED" : "");
  }
  if (messageTxt) {
    messageTxt->text = count == 0 ? "NO REPLAYS YET\nEVERY GAME YOU PLAY IS KEPT HERE" : "";
    messageTxt->gameObject->SetActive(count == 0);
  }
}

// Takes any index and clamps it, so callers may step past either end: with three rows, -1 gives 0
// and 8 gives 2. An empty list is handled first because std::clamp needs a low bound no higher
// than the high one.
void ReplaysScreen::select(int index) {
  selected = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  selectedId = chosen() ? chosen()->id : "";
  if (!list) return;
  int i = 0;
  for (auto& row : list->gameObject->children()) {
    if (auto* bg = widget<eng::UISprite>(row.get(), "bg"))
      bg->spriteName = i == selected ? "row_bg_me" : "row_bg";
    ++i;
  }
  if (selected >= 0) {
    // The chosen row is brought into the window, moving the list as little as it takes.
    const float top = static_cast<float>(selected) * list->rowHeight;
    // Offsets grow downwards from the top of the list. With rows of 100, a view of 800 and offset
    // 0, row 9 ends at 1000 and the list scrolls to 200, which puts that row at the bottom edge.
    const float view = list->viewTop - list->viewBottom;
    if (top < list->offset)
      list->scrollTo(top);
    else if (top + list->rowHeight > list->offset + view)
      list->scrollTo(top + list->rowHeight - view);
  }
  if (starTxt) starTxt->text = chosen() && chosen()->starred ? "UNSTAR" : "STAR";
  // The buttons that need a replay are dimmed without one.
  if (actions)
    for (auto& b : actions->children())
      if (b->name != "importBtn")
        if (auto* s = b->GetComponent<eng::UISprite>()) s->setAlpha(selected >= 0 ? 1.f : 0.35f);
}

void ReplaysScreen::Update() {
  eng::Input& in = eng::world().input;
  using eng::Key;
  // While the question is open the list's keys are cut off, so the chosen row cannot be moved or
  // watched from the keyboard behind it.
  if (isDelete) {
    // The question's own buttons take Return and the arrows.
    if (in.GetKeyDown(Key::Escape)) deleteNo();
    return;
  }
  // Comes before the test for an empty list, so Escape leaves the screen even when there is
  // nothing to choose.
  if (in.GetKeyDown(Key::Escape)) back();
  if (count == 0) return;
  // A page is the number of whole rows in view: 850 high with rows of 100 gives 8. It is at least
  // 1, so that the page keys still move in a very low window, and 5 without a list.
  const int page =
      list ? std::max(1, static_cast<int>((list->viewTop - list->viewBottom) / list->rowHeight)) : 5;
  if (in.GetKeyDown(Key::Up)) select(selected - 1);
  if (in.GetKeyDown(Key::Down)) select(selected + 1);
  if (in.GetKeyDown(Key::PageUp)) select(selected - page);
  if (in.GetKeyDown(Key::PageDown)) select(selected + page);
  if (in.GetKeyDown(Key::Home)) select(0);
  if (in.GetKeyDown(Key::Return)) watchClick();
  if (in.GetKeyDown(Key::Space)) starClick();
  if (in.GetKeyDown(Key::Backspace)) deleteClick();
}

void ReplaysScreen::rowClick(eng::GameObject* row) {
  if (!row || !list) return;
  int i = 0;
  for (auto& r : list->gameObject->children()) {
    if (r.get() == row) {
      // A second click on the chosen row watches it.
      if (i == selected)
        watchClick();
      else
        select(i);
      return;
    }
    ++i;
  }
}

void ReplaysScreen::watchClick() {
  const Item* it = chosen();
  if (!it) return;
  click();
  // An empty refusal means the replay can be played. It is asked before the scene is given up, so
  // a refused one leaves the player on this screen with the reason.
  if (std::string no = replay::refusal(it->replay); !no.empty()) {
    showToast("NOT PLAYED: " + no);
    return;
  }
  eng::world().WatchReplay(it->path);
}

void ReplaysScreen::starClick() {
  const Item* it = chosen();
  if (!it) return;
  click();
  const bool on = !it->starred;
  // Copied because refresh rebuilds items_ and leaves `it` dangling. The refresh is needed as the
  // star is part of the file name, so the item's old path no longer holds.
  const std::string id = it->id;
  if (!replay::Library(folder()).star(id, on)) {
    showToast("COULD NOT CHANGE THE STAR");
    return;
  }
  refresh(id);
  showToast(on ? "STARRED: KEPT UNTIL YOU DELETE IT" : "STAR TAKEN OFF");
}

void ReplaysScreen::deleteClick() {
  const Item* it = chosen();
  // Without a panel nothing is asked and isDelete stays false; set with no question to answer, it
  // would hold back the list's keys.
  if (!it || !deletePanel) return;
  click();
  isDelete = true;
  if (deleteTxt) {
    const replay::RowText t = replay::rowText(it->replay);
    deleteTxt->text = t.mode + "  \u00B7  " + t.score + (t.when.empty() ? "" : "\n" + t.when);
  }
  deletePanel->SetActive(true);
}

void ReplaysScreen::deleteNo() {
  click();
  isDelete = false;
  if (deletePanel) deletePanel->SetActive(false);
}

void ReplaysScreen::deleteYes() {
  // The question is closed before anything can fail, so each way out of here gives the keys back
  // to the list.
  isDelete = false;
  if (deletePanel) deletePanel->SetActive(false);
  const Item* it = chosen();
  if (!it) return;
  click();
  const std::string id = it->id;
  if (!replay::Library(folder()).remove(id)) {
    showToast("COULD NOT DELETE THE REPLAY");
    return;
  }
  // The row below takes the deleted one's place.
  selectedId.clear();
  // With no id to look for, refresh goes by place: deleting row 2 of five chooses the new row 2,
  // and deleting row 4, the last, chooses row 3.
  refresh();
  showToast("REPLAY DELETED");
}

void ReplaysScreen::exportClick() {
  const Item* it = chosen();
  if (!it) return;
  click();
  const std::string dir = eng::world().app.exportFolder;
  std::error_code ec;
  // The error_code form does not throw, and an existing folder is no error.
  fs::create_directories(dir, ec);
  const std::string path = dir + "/quarrow-" + it->id + ".qrpl";
  std::string why;
  // An empty dir stops the test before exportTo, so `why` stays empty and the toast falls back to
  // its own reason.
  if (dir.empty() || !replay::Library(folder()).exportTo(it->id, path, why)) {
    eng::Warn("replay " + it->id + " not exported to " + path + ": " + why);
    showToast("COULD NOT EXPORT: " + (why.empty() ? "no folder to export to" : why));
    return;
  }
  eng::Log("replay " + it->id + " exported to " + path);
  showToast("EXPORTED TO " + path);
}

void ReplaysScreen::importClick() {
  click();
  const std::string dir = eng::world().app.exportFolder;
  if (dir.empty() || folder().empty()) return;
  std::vector<std::string> files;
  std::error_code ec;
  // With the error_code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and the player is told there is nothing new.
  for (auto& e : fs::directory_iterator(dir, ec)) {
    // The limit counts files already accepted by name, not the other entries passed on the way.
    if (files.size() >= replay::kMaxImportFiles) break;
    if (e.is_regular_file(ec) && replay::endsWith(e.path().filename().string(), ".qrpl"))
      files.push_back(e.path().string());
  }
  // A directory is walked in no set order; sorting makes the new ids follow the file names.
  std::sort(files.begin(), files.end());
  replay::Library lib(folder());
  int added = 0;
  std::string lastId, refusedOne;
  int refused = 0;
  for (const std::string& f : files) {
    std::string why;
    auto r = replay::readFile(f, why);
    if (!r) {
      eng::Warn("replay file " + f + " not imported: " + why);
      // Only the first refusal is kept for the toast, which has room for one example; the log gets
      // each of them.
      if (refused++ == 0) refusedOne = fs::path(f).filename().string() + ": " + why;
      continue;
    }
    bool kept = false;
    // Compares with the list as last read and with what this import has added so far.
    for (const Item& it : items_) kept = kept || replay::sameGame(it.replay, *r);
    if (kept) continue;
    if (auto id = lib.importFrom(f, why)) {
      ++added;
      lastId = *id;
      items_.push_back({*id, "", false, std::move(*r)});  // so a second copy in the folder is not taken
    } else {
      eng::Warn("replay file " + f + " not imported: " + why);
      if (refused++ == 0) refusedOne = fs::path(f).filename().string() + ": " + why;
    }
  }
  // Replaces the items added above, which have no path yet, with what the folder holds. The last
  // import becomes the chosen row; if there was none, lastId is empty and the choice stays.
  refresh(lastId);
  std::string say = added == 0   ? "NO NEW REPLAYS IN " + dir
                    : added == 1 ? "1 REPLAY IMPORTED"
                                 : std::to_string(added) + " REPLAYS IMPORTED";
  if (refused == 1) say += "\nNOT A REPLAY: " + refusedOne;
  if (refused > 1) say += "\n" + std::to_string(refused) + " FILES REFUSED, SUCH AS " + refusedOne;
  showToast(say);
}

void ReplaysScreen::back() {
  click();
  eng::world().LoadScene("Title");
}

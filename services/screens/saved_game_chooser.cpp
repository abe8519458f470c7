/*
 * Fills in and drives the saved-game screen. show() or showUnavailable() sets the card and
 * message; a tap goes through pickShown(), which hides the card and hands the name to onPick.
 * ask() then puts up the question with its buttons, and confirm() or cancel() closes the screen.
 * An empty shownName blocks picking, and inactive askBtns block confirming.
 */
#include "services/screens/saved_game_chooser.h"

#include <algorithm>
#include <ctime>

#include "audio/play_snd.h"
#include "engine/type_builder.h"
#include "engine/ui/picture_store.h"
#include "engine/world.h"
#include "services/screens/service_overlay.h"

const eng::TypeInfo& SavedGameChooser::Type() {
  using T = SavedGameChooser;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("SavedGameChooser")
                                     .field("titleTxt", &T::titleTxt)
                                     .field("entry", &T::entry)
                                     .field("cover", &T::cover)
                                     .field("descTxt", &T::descTxt)
                                     .field("timeTxt", &T::timeTxt)
                                     .field("messageTxt", &T::messageTxt)
                                     .field("contentsTxt", &T::contentsTxt)
                                     .field("askBtns", &T::askBtns)
                                     .field("shownName", &T::shownName)
                                     .message("pick", &T::pick)
                                     .message("cancel", &T::cancel)
                                     .message("confirm", &T::confirm);
  return t;
}
QUARROW_COMPONENT(SavedGameChooser)

std::string savedGameTimeText(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // A time that cannot be broken down, or a text that does not fit the buffer, gives an empty
  // string.
  if (!localtime_r(&t, &tm)) return "";
  char buf[64];
  if (std::strftime(buf, sizeof buf, "%d %b %Y, %H:%M", &tm) == 0) return "";
  return buf;
}

void SavedGameChooser::Update() {
  if (overlayBackKey()) cancel();
}

void SavedGameChooser::setTitle(const std::string& t) {
  if (titleTxt) titleTxt->text = t;
}

void SavedGameChooser::message(const std::string& text) {
  if (messageTxt) {
    messageTxt->text = text;
    messageTxt->gameObject->SetActive(!text.empty());
  }
}

void SavedGameChooser::show(const std::vector<SavedGameInfo>& games) {
  // Clearing the name as well as hiding the card makes pickShown() refuse, also when it is called
  // without a tap.
  if (games.empty()) {
    shownName.clear();
    if (entry) entry->SetActive(false);
    message("NO SAVED GAME YET\nUse SAVE on the title menu");
    return;
  }
  const SavedGameInfo& g = games.front();
  shownName = g.name;
  message("");
  if (entry) entry->SetActive(true);
  // A save without a description shows its name instead.
  if (descTxt) descTxt->text = g.description.empty() ? g.name : g.description;
  if (timeTxt) timeTxt->text = savedGameTimeText(g.modifiedUnixSeconds);
  if (cover) {
    std::string name;
    if (!g.cover.empty())
      name = eng::putPicture("cover", eng::Picture{g.cover.width, g.cover.height, g.cover.rgb, {}});
    if (name.empty()) {
      // No picture with this save: the game's logo stands in.
      cover->texture = "title";
    } else {
      cover->texture = name;
      // The strip keeps its shape inside the card's width.
      cover->height = std::max(1, cover->width * g.cover.height / g.cover.width);
    }
  }
}

void SavedGameChooser::showUnavailable() {
  shownName.clear();
  if (entry) entry->SetActive(false);
  message("SAVED GAMES ARE NOT AVAILABLE NOW\nPlease try again later");
}

void SavedGameChooser::showContents(const std::string& summary) {
  if (contentsTxt) contentsTxt->text = summary;
}

bool SavedGameChooser::pickShown() {
  if (shownName.empty() || (askBtns && askBtns->activeSelf())) return false;
  playSnd("snd_btn", 1.0f);
  // A copy, because onPick takes a reference and a close() during the call would clear shownName.
  std::string name = shownName;
  message("LOADING\u2026");
  if (entry) entry->SetActive(false);
  if (onPick) onPick(name);
  return true;
}

void SavedGameChooser::ask(const std::string& saved, const std::string& device) {
  if (entry) entry->SetActive(false);
  message("LOAD THIS SAVED GAME?\n\nSaved game:  " + (saved.empty() ? std::string("?") : saved) +
          "\nOn this device:  " + device + "\n\nWhat is on this device will be replaced.");
  // Showing the buttons is also what lets confirm() through and makes pickShown() refuse.
  if (askBtns) askBtns->SetActive(true);
}

void SavedGameChooser::confirm() {
  if (!askBtns || !askBtns->activeSelf()) return;
  playSnd("snd_btn", 1.0f);
  // Copied first, since close() empties onConfirm; called last, so the handler runs with the
  // chooser already closed.
  auto confirmed = onConfirm;
  close();
  if (confirmed) confirmed();
}

void SavedGameChooser::cancel() {
  playSnd("snd_btn", 1.0f);
  close();
}

void SavedGameChooser::close() {
  // The object stays until the end of the frame, so the name and callbacks go now: a late pick or
  // confirm then reaches nobody.
  shownName.clear();
  onPick = nullptr;
  onConfirm = nullptr;
  if (gameObject) eng::Destroy(gameObject);
}

#include "services/more_manager.h"
#include "engine/number_text.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/animation.h"
#include "engine/ui/touch_area.h"
#include "engine/world.h"
#include "services/app_links.h"

const eng::TypeInfo& MoreManager::Type() {
  using M = MoreManager;
  static const eng::TypeInfo t = eng::TypeBuilder<M>("MoreManager")
                                     .field("apps", &M::apps)
                                     .field("imgs", &M::imgs)
                                     .field("getimgs", &M::getimgs)
                                     .field("closeBtn", &M::closeBtn)
                                     .field("bg", &M::bg)
                                     .field("gamePanel", &M::gamePanel)
                                     .field("btnPanel", &M::btnPanel)
                                     .field("appname", &M::appname)
                                     .message("btnClick", &M::btnClick)
                                     .message("more", &M::more)
                                     .message("next", &M::next)
                                     .message("getGames", &M::getGames)
                                     .message("receiveList", &M::receiveList);
  return t;
}
QUARROW_COMPONENT(MoreManager)

namespace {

// The product part of a package id ("com.quillfen.ombra" gives "ombra"); empty when it has none.
std::string productOf(const std::string& id) {
  size_t a = id.find('.');
  size_t b = a == std::string::npos ? a : id.find('.', a + 1);
  if (b == std::string::npos) return "";
  size_t c = id.find('.', b + 1);
  return id.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
}

// The package ids in a text from the host: every run of id characters, whatever separates them.
std::set<std::string> packageIdsIn(const std::string& text) {
  std::set<std::string> ids;
  std::string cur;
  auto flush = [&] {
    if (!cur.empty()) ids.insert(cur);
    cur.clear();
  };
  for (char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.')
      cur += ch;
    else
      flush();
  }
  flush();
  return ids;
}

// The slot number after the four-character prefix of a slot button's name ("slot12" gives 12).
int slotNumber(const std::string& name) {
  if (name.size() <= 4 || name.size() > 4 + 6 || name[4] == '-') return 0;
  return wholeNumber<int>(std::string_view(name).substr(4)).value_or(0);
}

}  // namespace

void MoreManager::Awake() {
  // The phone goes full screen here; the desktop window keeps the mode the player chose.
  if (apps.empty()) apps = appLinks().apps;
}

void MoreManager::Start() {
  layout();

  appname = apps;
  const std::string& own = appLinks().gamePackage;
  std::erase(appname, own);

  const int n = static_cast<int>(appname.size());
  for (int k = 0; k < n; ++k) {
    int i = eng::random().Range(0, n);
    int j = eng::random().Range(0, n);
    std::swap(appname[static_cast<size_t>(i)], appname[static_cast<size_t>(j)]);
  }

  for (size_t i = 0; i < imgs.size(); ++i) {
    if (i < getimgs.size() && getimgs[i]) getimgs[i]->gameObject->SetActive(false);
    if (!imgs[i]) continue;
    eng::GameObject* slot = imgs[i]->gameObject;
    if (i >= appname.size()) {
      // More slots than apps to offer: the spare ones stay empty instead of showing nothing.
      if (i == appname.size())
        eng::Warn("MoreManager: " + std::to_string(imgs.size()) + " icon slots for " +
                  std::to_string(appname.size()) + " apps; the rest are hidden");
      slot->SetActive(false);
      continue;
    }
    std::string product = productOf(appname[i]);
    imgs[i]->spriteName = product;
    if (eng::GameObject* caption = slot->FindChild("name"))
      if (auto* label = caption->GetComponent<eng::UILabel>()) {
        label->text = product;
        if (!label->text.empty())
          label->text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label->text[0])));
      }
  }

  if (eng::world().app.isPhone) loadApps();
}

void MoreManager::layout() {
  const eng::World& w = eng::world();
  const int W = w.screenWidth, H = w.screenHeight;
  if (W <= 0 || H <= 0) {
    eng::Log("MoreManager: the screen has no size; the layout stays as it is");
    return;
  }
  const float a = 1.7777778f / (static_cast<float>(H) / static_cast<float>(W));
  if (closeBtn)
    closeBtn->localPosition = {a * 720.0f / static_cast<float>(W) * static_cast<float>(W / 2),
                               1280.0f / static_cast<float>(H) * static_cast<float>(H / 2), 0};
  if (bg) bg->localScale = {a, 1, 1};
  if (a < 0.9f) {
    if (gamePanel) gamePanel->localScale = {a, a, 1};
    if (btnPanel) btnPanel->localScale = {a, a, 1};
  }
}

// The phone's host lists the installed apps and answers through getGames; the desktop has no such
// list, so it answers with the apps the settings name as installed (none by default).
void MoreManager::loadApps() {
  std::string list;
  for (const std::string& id : appLinks().installedApps) {
    if (!list.empty()) list += ',';
    list += id;
  }
  getGames(list);
}

void MoreManager::Update() {
  if (eng::world().input.GetKeyDown(eng::Key::Escape)) next();
}

void MoreManager::btnClick(eng::GameObject* obj) {
  if (!obj) return;
  const int n = slotNumber(obj->name);
  if (n < 1 || static_cast<size_t>(n) > appname.size()) {
    eng::Log("btnClick: " + obj->name.substr(0, 40) + " is not the button of an offered app");
    return;
  }
  eng::world().OpenURL(storeLink(appname[static_cast<size_t>(n - 1)]));
}

void MoreManager::more() {
  eng::world().OpenURL(appLinks().developerPage);
}

void MoreManager::next() {
  eng::world().LoadScene(1);
}

void MoreManager::getGames(const std::string& list) {
  eng::Log("getGames: " + list.substr(0, 300) + (list.size() > 300 ? "…" : ""));
  // Whole ids only: an app whose id merely begins another's is not installed by that.
  const std::set<std::string> installed = packageIdsIn(list);
  const size_t shown = std::min(imgs.size(), appname.size());
  for (size_t i = 0; i < shown; ++i) {
    if (!installed.count(appname[i]) || !imgs[i]) continue;
    eng::GameObject* slot = imgs[i]->gameObject;
    if (auto* touch = slot->GetComponent<eng::TouchArea>()) touch->isEnabled = false;
    if (auto* press = slot->GetComponent<eng::UIAnimation>()) {
      press->Stop();
      press->enabled = false;
      slot->localScale = {1, 1, 1};
    }
    imgs[i]->color = {0.4f, 0.4f, 0.4f, 1};
    if (i < getimgs.size() && getimgs[i]) getimgs[i]->gameObject->SetActive(true);
    if (eng::GameObject* hot = slot->FindChild("hot")) hot->SetActive(false);
  }
}

void MoreManager::receiveList() {
  getGames("com.quillfen.ombra,com.quillfen.tidepool,com.quillfen.kiteline,com.android.chrome");
}

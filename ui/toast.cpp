/*
 * Shows one short message at a time above the rest of the UI. showToast finds or makes the single
 * Toast object, show wraps the text and sizes the box, and Update then runs the clock until hide.
 * A non-empty text is the mark that a message is up; a newer message replaces it and restarts the
 * clock. The object outlives scene changes and stays active while hidden.
 */
#include "ui/toast.h"

#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/world.h"
#include "state/vars.h"

const eng::TypeInfo& Toast::Type() {
  using T = Toast;
  static const eng::TypeInfo t = eng::TypeBuilder<T>("Toast")
                                     .field("bg", &T::bg)
                                     .field("label", &T::label)
                                     .field("text", &T::text)
                                     .field("timeIn", &T::timeIn)
                                     .message("show", &T::show)
                                     .message("hide", &T::hide);
  return t;
}
QUARROW_COMPONENT(Toast)

namespace {

constexpr int kFontSize = 28;
constexpr int kLineHeight = 38;
// Added on both sides, so sizes count each of them twice.
constexpr int kPadX = 44, kPadY = 26;
constexpr size_t kMaxLines = 6;

// The layout's width in UI units, as the renderer fits it to the screen.
float screenUnitsWide() {
  // A factor of 1 gives 768 units. Before the title has set it, the width comes from the screen
  // itself on a height of 1280: 1080 x 1920 gives 720, the same as a factor of 0.9375 would.
  if (Vars::screenWid > 0) return 768.f * Vars::screenWid;
  const eng::World& w = eng::world();
  return w.screenHeight > 0 ? 1280.f * static_cast<float>(w.screenWidth) / static_cast<float>(w.screenHeight)
                            : 720.f;
}

float widthOf(const std::string& s) {
  return eng::labelTextSize(s, kFontSize).first;
}

// Bytes of the longest start of `word` (whole UTF-8 characters) that fits in `room`; at least one
// character.
size_t fittingPrefix(const std::string& word, float room) {
  size_t best = 0;
  for (size_t i = 1; i <= word.size(); ++i) {
    // A next byte of the form 10xxxxxx continues a character, so position i lies inside one and is
    // no place to cut. A two-byte letter is therefore measured at its second byte only.
    if (i < word.size() && (static_cast<unsigned char>(word[i]) & 0xC0) == 0x80) continue;
    // The first character is taken even if it is too wide, so the result is never 0 for a
    // non-empty word and the cutting loop in wrap moves forward.
    if (best > 0 && widthOf(word.substr(0, i)) > room) break;
    best = i;
  }
  return best;
}

// Where a long address may break at or before byte n: after the last "/", "?", "&", "=" or "#" that
// leaves a third of the line filled, else after the last ".", "-" or "_", so a line never ends inside
// a name; n itself when there is neither.
size_t addressBreak(const std::string& word, size_t n) {
  for (const char* seps : {"/?&=#", ".-_"}) {
    // For n = 30 the first group is searched from 30 down to 11, the second from 30 down to 2.
    for (size_t i = n; i > (seps[0] == '/' ? n / 3 : 1); --i) {
      const char c = word[i - 1];
      if (std::strchr(seps, c) && word[i] != '/' && word[i] != c) return i;
    }
  }
  return n;
}

}  // namespace

std::vector<std::string> Toast::wrap(const std::string& message) {
  // At 768 units the text gets 768 - 80 - 88 = 600. The lower limit of 160 keeps lines usable on a
  // very narrow screen.
  const float room = std::max(160.f, screenUnitsWide() - 80.f - 2 * kPadX);
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  size_t i = 0;
  while (i < message.size()) {
    if (message[i] == '\n') {
      // flush drops empty lines, so several line breaks in a row count as one.
      flush();
      ++i;
      continue;
    }
    if (message[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = message.find_first_of(" \n", i);
    std::string word = message.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? message.size() : end;
    std::string joined = line.empty() ? word : line + " " + word;
    if (widthOf(joined) <= room) {
      line = joined;
      continue;
    }
    flush();
    // A word wider than the screen (a web address) is cut where it must be.
    while (widthOf(word) > room) {
      // n is at least 1, so the word shrinks on each pass. What is left starts the next line, and
      // following words may join it.
      size_t n = addressBreak(word, fittingPrefix(word, room));
      lines.push_back(word.substr(0, n));
      word.erase(0, n);
    }
    line = word;
  }
  flush();
  if (lines.size() > kMaxLines) {
    lines.resize(kMaxLines);
    lines.back() += "...";
  }
  return lines;
}

void Toast::show(const std::string& message) {
  std::vector<std::string> lines = wrap(message);
  // An empty message, or one of spaces and line breaks only, leaves a toast already showing
  // untouched.
  if (lines.empty()) return;
  eng::Log("toast: " + message);
  std::string shown;
  float widest = 0;
  for (const std::string& l : lines) {
    shown += shown.empty() ? l : "\n" + l;
    widest = std::max(widest, widthOf(l));
  }
  text = message;
  timeIn = 0;
  const eng::GameObject* spot = eng::Find("toastSpot");
  gameObject->localPosition = {0, spot ? spot->worldPosition().y : kY, 0};
  // One line stays for kShown, three for kShown + 2 * kPerLine. The early return above guarantees
  // at least one line, so the unsigned subtraction cannot wrap around.
  shownFor = kShown + kPerLine * static_cast<float>(lines.size() - 1);
  if (label) {
    label->text = shown;
    label->fontSize = kFontSize;
    label->width = static_cast<int>(widest) + 8;
    label->height = kLineHeight * static_cast<int>(lines.size());
  }
  if (bg) {
    // A widest line of 100 would give 188 and is raised to 240, while 300 gives 388. Two lines
    // make the box 2 * 38 + 52 = 128 high.
    bg->width = std::max(240, static_cast<int>(widest) + 2 * kPadX);
    bg->height = kLineHeight * static_cast<int>(lines.size()) + 2 * kPadY;
  }
  gameObject->SetActive(true);
  gameObject->SetAsLastSibling();
  // Applied at once with the clock at 0, so the box starts transparent at scale 0.85 instead of
  // flashing at its last look.
  applyLook();
}

void Toast::hide() {
  // The empty text is what stops Update; the object itself stays active.
  text.clear();
  timeIn = 0;
  if (bg) bg->setAlpha(0);
  if (label) label->text.clear();
}

void Toast::Update() {
  if (text.empty()) return;
  eng::keepAwake();
  timeIn += eng::deltaTime();
  if (timeIn >= shownFor) {
    hide();
    return;
  }
  // Above whatever a scene made since it showed.
  gameObject->SetAsLastSibling();
  applyLook();
}

void Toast::applyLook() {
  const float t = timeIn;
  float alpha = 1, scale = 1;
  if (t < kPopIn) {
    const float k = t / kPopIn;
    alpha = k;
    scale = 0.85f + 0.2f * k - 0.05f * k * k;  // a small overshoot that settles at 1
  } else if (t > shownFor - kFade) {
    // Halfway through the fade alpha is 0.5; the limit keeps it from going below 0.
    alpha = std::max(0.f, (shownFor - t) / kFade);
  }
  if (bg) bg->setAlpha(alpha);
  gameObject->localScale = {scale, scale, 1};
}

Toast* Toast::instance() {
  eng::World& w = eng::world();
  Toast* toast = nullptr;
  // Looked up by name on each call instead of being kept in a pointer, so a destroyed toast is
  // made again.
  if (eng::GameObject* o = w.findPath("Toast")) toast = o->GetComponent<Toast>();
  if (!toast) {
    eng::GameObject* o = w.CreateObject("Toast");
    // TitleManager::reset relies on this: it asks for a scene load and then shows its message,
    // which has to survive the change.
    w.DontDestroyOnLoad(o);
    o->localPosition = {0, Toast::kY, 0};
    auto* bg = o->AddComponent<eng::UISprite>();
    bg->spriteName = "toast_bg";
    bg->setAlpha(0);
    eng::GameObject* l = w.CreateObject("label", o);
    l->localPosition = {0, 2, 0};
    auto* label = l->AddComponent<eng::UILabel>();
    label->color = {1, 1, 1, 1};
    label->shadow = false;
    toast = o->AddComponent<Toast>();
    toast->bg = bg;
    toast->label = label;
  }
  return toast;
}

void showToast(const std::string& message) {
  Toast::instance()->show(message);
}

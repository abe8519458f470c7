/*
 * Finds a card's widgets by child name and writes level, text or flag into them, or hands out a
 * picture widget. The functions that take a card go through widget, which searches with named and
 * gives null when the child or its component is absent, so each setter tests the pointer before
 * writing.
 */
#include "modes/battle/player_card.h"

namespace card {

namespace {
// The card's child of that name at any depth (a card may group its widgets).
eng::GameObject* named(eng::GameObject* o, std::string_view name) {
  if (!o) return nullptr;
  // A child is compared before its own descendants and the first match wins, so of two children
  // with the same name only the earlier is reached.
  for (auto& c : o->children()) {
    if (c->name == name) return c.get();
    if (eng::GameObject* d = named(c.get(), name)) return d;
  }
  return nullptr;
}
template <class W>
W* widget(eng::GameObject* card, const char* child) {
  eng::GameObject* o = named(card, child);
  return o ? o->GetComponent<W>() : nullptr;
}
}  // namespace

std::string levelIcon(int level) {
  // Level 60 gives "class_1_60"; level 61 starts over at "class_1_1".
  return "class_1_" + std::to_string(level > 60 ? level - 60 : level);
}

void setLevelBadge(eng::UILabel* txt, eng::UISprite* icon, int level) {
  if (txt) txt->text = "LV." + std::to_string(level);
  if (!icon) return;
  icon->color = {1, 1, 1, icon->color.a};
  icon->spriteName = levelIcon(level);
  if (level > 60) icon->color = {1, 0, 0, icon->color.a};
}

void setLevelBadge(eng::GameObject* card, int level) {
  setLevelBadge(widget<eng::UILabel>(card, "levelTxt"), widget<eng::UISprite>(card, "levelicon"), level);
}

void setText(eng::GameObject* card, const char* child, const std::string& text) {
  if (auto* l = widget<eng::UILabel>(card, child)) l->text = text;
}

void setFlag(eng::GameObject* card, const std::string& country) {
  if (auto* s = widget<eng::UISprite>(card, "flag")) s->spriteName = country + "-hd";
}

eng::UITexture* texture(eng::GameObject* card, const char* child) {
  return widget<eng::UITexture>(card, child);
}

}  // namespace card

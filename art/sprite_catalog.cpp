#include "art/sprite_catalog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "art/sprite_registry.h"

namespace art {
namespace {

using detail::SpriteEntry;

struct Catalog {
  std::vector<SpriteEntry> entries;
  std::unordered_map<std::string, size_t> byName;
  // Pressed and released forms that the button look rule makes of names that have no such twin.
  std::unordered_map<std::string, size_t> twins;
  // Localised pictures: the stem before "_en" / "_kr" / "_jp".
  std::unordered_set<std::string> localisedStems;
  std::vector<std::string> names;
  std::unique_ptr<std::once_flag[]> measured;  // one for each entry whose width is measured late
};

Catalog buildCatalog() {
  Catalog c;
  for (SpriteEntry& e : detail::allSprites()) {
    if (e.name.empty() || c.byName.count(e.name)) continue;
    c.byName.emplace(e.name, c.entries.size());
    c.names.push_back(e.name);
    c.entries.push_back(std::move(e));
  }
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const std::string& n = c.entries[i].name;
    for (char d : {'1', '2'}) {
      std::string twin = n.substr(0, n.size() - 1) + d;
      if (!c.byName.count(twin)) c.twins.emplace(std::move(twin), i);
    }
    if (n.size() > 3 && n.ends_with("_en")) {
      const std::string stem = n.substr(0, n.size() - 3);
      if (c.byName.count(stem + "_kr") && c.byName.count(stem + "_jp")) c.localisedStems.insert(stem);
    }
  }
  c.measured = std::make_unique<std::once_flag[]>(c.entries.size());
  return c;
}

// Not const itself: the widths measured late are filled in (once, under their flag).
Catalog& mutableCatalog() {
  static Catalog c = buildCatalog();
  return c;
}

const Catalog& catalog() {
  return mutableCatalog();
}

SpriteSize sizeOf(const SpriteEntry& e) {
  if (!e.measureWidth) return e.size;
  Catalog& c = mutableCatalog();
  const size_t i = static_cast<size_t>(&e - c.entries.data());
  std::call_once(c.measured[i], [&] { c.entries[i].size.width = e.measureWidth(e.arg); });
  return e.size;
}

// A whole decimal number (an optional minus, at most nine digits), or nothing.
std::optional<int> wholeNumber(std::string_view s) {
  if (s.empty() || s.size() > 10) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool lowerLetters(std::string_view s) {
  for (char ch : s)
    if (ch < 'a' || ch > 'z') return false;
  return true;
}

// Rules for names that the game builds from numbers and codes. Each turns a name into the catalog
// name it is drawn as, or returns nothing when it does not apply.
using Rule = std::optional<std::string> (*)(std::string_view name, const Catalog& c);

std::string numberedName(std::string_view prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

std::optional<std::string> clampedFamily(std::string_view name, std::string_view prefix, int lo, int hi) {
  if (!name.starts_with(prefix)) return std::nullopt;
  const auto n = wholeNumber(name.substr(prefix.size()));
  if (!n) return std::nullopt;
  return numberedName(prefix, std::clamp(*n, lo, hi));
}

// Cell looks outside 1..9 (a damaged level text) show the neutral grey square.
std::optional<std::string> blockRule(std::string_view name, const Catalog&) {
  if (!name.starts_with("block_")) return std::nullopt;
  const auto n = wholeNumber(name.substr(6));
  if (!n || (*n >= 1 && *n <= 9)) return std::nullopt;
  return std::string("block_9");
}

// "chain_0" followed by a lock count; more than two chains look like two.
std::optional<std::string> chainRule(std::string_view name, const Catalog&) {
  if (!name.starts_with("chain_")) return std::nullopt;
  const auto n = wholeNumber(name.substr(6));
  if (!n || *n < 0) return std::nullopt;
  return std::string(*n >= 2 ? "chain_02" : "chain_01");
}

std::optional<std::string> chainBreakRule(std::string_view name, const Catalog&) {
  if (!name.starts_with("chain01_")) return std::nullopt;
  const auto n = wholeNumber(name.substr(8));
  if (!n) return std::nullopt;
  return numberedName("chain01_0", std::clamp(*n, 1, 4));
}

// Level badges: a level above 60 wraps onto the sixty pictures the way the game tints them red
// (75 shows 15); below 0 shows the plain badge.
std::optional<std::string> levelIconRule(std::string_view name, const Catalog&) {
  if (!name.starts_with("class_1_")) return std::nullopt;
  const auto n = wholeNumber(name.substr(8));
  if (!n) return std::nullopt;
  return numberedName("class_1_", *n < 0 ? 0 : *n > 60 ? (*n - 1) % 60 + 1 : *n);
}

std::optional<std::string> rowBadgeRule(std::string_view name, const Catalog&) {
  return clampedFamily(name, "x", 1, 9);
}

std::optional<std::string> explosionRule(std::string_view name, const Catalog&) {
  return clampedFamily(name, "eff_present_2_", 1, 5);
}

// "<country>-hd": a flag of its own for the common codes, the globe ("-hd") for any other.
std::optional<std::string> flagRule(std::string_view name, const Catalog&) {
  if (!name.ends_with("-hd")) return std::nullopt;
  std::string code(name.substr(0, name.size() - 3));
  for (char& ch : code) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (detail::hasOwnFlag(code)) return code + "-hd";
  return std::string("-hd");
}

// Localised pictures: a stem with "_" and a code ("title_pause_kr"), the bare stem, a stem ending in
// "_" (no code yet) or any other code all resolve, falling back to English. A language ending on a
// picture that has no languages ("title" + "_jp" on a plain sprite) shows the plain sprite.
std::optional<std::string> languageRule(std::string_view name, const Catalog& c) {
  std::string_view stem = name;
  std::string_view code = "en";
  if (name.ends_with("_")) {
    stem = name.substr(0, name.size() - 1);
  } else if (const size_t us = name.rfind('_');
             us != std::string_view::npos && name.size() - us - 1 == 2 && lowerLetters(name.substr(us + 1))) {
    stem = name.substr(0, us);
    code = name.substr(us + 1);
  }
  if (code != "kr" && code != "jp") code = "en";
  const std::string s(stem);
  if (c.localisedStems.count(s)) return s + "_" + std::string(code);
  // A second code on a localised name replaces the first ("title_pause_en" + "_kr").
  if (stem.size() != name.size() && s.size() > 3 && s[s.size() - 3] == '_') {
    const std::string base = s.substr(0, s.size() - 3);
    if (c.localisedStems.count(base)) return base + "_" + std::string(code);
  }
  if (stem.size() != name.size() && c.byName.count(s)) return s;
  return std::nullopt;
}

std::optional<std::string> twinRule(std::string_view name, const Catalog& c) {
  const auto it = c.twins.find(std::string(name));
  if (it == c.twins.end()) return std::nullopt;
  return c.entries[it->second].name;
}

constexpr Rule kRules[] = {blockRule,     chainRule, chainBreakRule, levelIconRule, rowBadgeRule,
                           explosionRule, flagRule,  languageRule,   twinRule};

constexpr size_t kMaxNameLength = 200;

const SpriteEntry* resolve(std::string_view name, const Catalog& c, int depth = 0) {
  if (name.empty() || name.size() > kMaxNameLength || depth > 3) return nullptr;
  if (const auto it = c.byName.find(std::string(name)); it != c.byName.end()) return &c.entries[it->second];
  for (Rule rule : kRules) {
    const auto target = rule(name, c);
    if (!target || *target == name) continue;
    if (const SpriteEntry* e = resolve(*target, c, depth + 1)) return e;
  }
  return nullptr;
}

}  // namespace

bool hasSprite(const std::string& name) {
  return resolve(name, catalog()) != nullptr;
}

std::optional<std::string> canonicalSpriteName(const std::string& name) {
  const SpriteEntry* e = resolve(name, catalog());
  if (!e) return std::nullopt;
  return e->name;
}

std::optional<SpriteSize> spriteSize(const std::string& name) {
  const SpriteEntry* e = resolve(name, catalog());
  if (!e) return std::nullopt;
  return sizeOf(*e);
}

std::optional<SolidColor> solidColor(const std::string& name) {
  const SpriteEntry* e = resolve(name, catalog());
  if (!e || !e->solid) return std::nullopt;
  // The sprite's own drawing, read back from one pixel.
  uint32_t px = 0;
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&px),
                                                           CAIRO_FORMAT_ARGB32, 1, 1, 4);
  cairo_t* cr = cairo_create(s);
  e->draw(cr, 1, 1, e->arg);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  const double a = (px >> 24) / 255.0;
  if (a <= 0) return SolidColor{0, 0, 0, 0};
  return SolidColor{((px >> 16) & 255) / 255.0 / a, ((px >> 8) & 255) / 255.0 / a, (px & 255) / 255.0 / a, a};
}

bool spriteOpaque(const std::string& name) {
  const SpriteEntry* e = resolve(name, catalog());
  if (!e) return false;
  if (e->opaque) return true;
  if (!e->solid) return false;
  std::optional<SolidColor> c = solidColor(name);
  return c && c->a >= 1;
}

int spriteSliceInset(const std::string& name) {
  const SpriteEntry* e = resolve(name, catalog());
  return e && e->stretch ? e->sliceInset : 0;
}

const std::vector<std::string>& knownSpriteNames() {
  return catalog().names;
}

bool drawSprite(cairo_t* cr, const std::string& name, double w, double h) {
  const SpriteEntry* e = resolve(name, catalog());
  if (!e || !cr) return false;
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return true;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  cairo_new_path(cr);
  if (e->stretch) {
    e->draw(cr, w, h, e->arg);
  } else {
    const SpriteSize size = sizeOf(*e);
    cairo_scale(cr, w / size.width, h / size.height);
    e->draw(cr, size.width, size.height, e->arg);
  }
  cairo_restore(cr);
  return true;
}

}  // namespace art

/*
 * Packs the requested sprites into one image and records where each landed. Names are first
 * reduced to distinct catalog sprites, which are sorted, placed on shelves and only then drawn
 * through cairo. Names the catalog doesn't know are left out, while a sprite or layout that
 * exceeds the size limit gives an atlas with no entries.
 */
#include "art/sprite_atlas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "art/sprite_catalog.h"

namespace art {
namespace {

constexpr int kPad = 2;
constexpr int kMaxSide = 8192;

struct Item {
  std::string name;  // catalog name
  int w, h;
  int x = 0, y = 0;
};

int pixels(int units, double ppu) {
  // The small subtraction stops rounding noise from adding a pixel: 100 * 1.1 comes out just above
  // 110 and must not become 111.
  return std::max(1, static_cast<int>(std::ceil(units * ppu - 1e-6)));
}

int roundUpPow2(int v) {
  int p = 1;
  while (p < v && p < kMaxSide) p *= 2;
  return p;
}

}  // namespace

Atlas buildAtlas(const std::vector<std::string>& names, double pixelsPerUnit) {
  Atlas atlas;
  if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0 || pixelsPerUnit > 64) return atlas;

  // One drawing per catalog name, however many requested names resolve to it.
  std::vector<Item> items;
  std::unordered_map<std::string, size_t> itemOf;
  std::vector<std::pair<std::string, size_t>> requested;
  double area = 0;
  int widest = 0;
  for (const std::string& n : names) {
    const auto canon = canonicalSpriteName(n);
    if (!canon) continue;
    // items.size() is the index the new item will get, which holds only because a fresh name is
    // pushed before the next lookup.
    auto [it, fresh] = itemOf.emplace(*canon, items.size());
    if (fresh) {
      const SpriteSize s = *spriteSize(*canon);
      Item item{*canon, pixels(s.width, pixelsPerUnit), pixels(s.height, pixelsPerUnit)};
      if (item.w + 2 * kPad > kMaxSide || item.h + 2 * kPad > kMaxSide) return {};
      area += double(item.w + kPad) * (item.h + kPad);
      widest = std::max(widest, item.w);
      items.push_back(std::move(item));
    }
    requested.emplace_back(n, it->second);
  }
  if (items.empty()) return atlas;

  // Shelves, tallest first; ties by width and name so the layout never depends on input order.
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (items[a].h != items[b].h) return items[a].h > items[b].h;
    if (items[a].w != items[b].w) return items[a].w > items[b].w;
    return items[a].name < items[b].name;
  });
  // The 1.1 allows for space wasted on shelves: an area of 50000 gives a root of 234 and a width
  // of 256. The widest sprite plus padding is the minimum, so any sprite fits on a fresh shelf.
  const int width =
      std::min(kMaxSide, std::max(widest + 2 * kPad, roundUpPow2(static_cast<int>(std::sqrt(area * 1.1)))));
  int x = kPad, y = kPad, shelf = 0;
  for (size_t i : order) {
    Item& it = items[i];
    if (x + it.w + kPad > width) {
      x = kPad;
      y += shelf + kPad;
      shelf = 0;
    }
    it.x = x;
    it.y = y;
    x += it.w + kPad;
    shelf = std::max(shelf, it.h);
  }
  const int height = y + shelf + kPad;
  if (height > kMaxSide) return atlas;

  atlas.width = width;
  atlas.height = height;
  atlas.argb.assign(static_cast<size_t>(width) * height, 0u);
  // Cairo draws straight into atlas.argb, so the vector must not be resized until the surface is
  // destroyed.
  cairo_surface_t* surf = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(atlas.argb.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(surf);
  for (const Item& it : items) {
    cairo_save(cr);
    cairo_translate(cr, it.x, it.y);
    // Drawn in units at the sprite's own size, then scaled: sprites that lay themselves out by size
    // (badges, panels) keep the look they have anywhere else.
    const SpriteSize s = *spriteSize(it.name);
    // Scaled per axis because pixels() rounds up: 10 units at 1.25 become 13 pixels, a scale of
    // 1.3.
    cairo_scale(cr, double(it.w) / std::max(1, s.width), double(it.h) / std::max(1, s.height));
    drawSprite(cr, it.name, s.width, s.height);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  cairo_surface_destroy(surf);

  for (const auto& [name, idx] : requested) {
    const Item& it = items[idx];
    atlas.entries[name] = AtlasEntry{it.name, it.x, it.y, it.w, it.h};
  }
  return atlas;
}

}  // namespace art

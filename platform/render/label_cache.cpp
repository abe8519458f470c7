/*
 * Draws texts into pictures and keeps them in a map under a key made of the text and its style. A
 * screen's missing texts can be drawn ahead on several threads, while the map and its byte count
 * are touched by the calling thread alone; a text still missing when asked for is drawn on the
 * spot. Both ways clamp the font size and cut the text before building the key, so they agree on
 * it. Each use stamps an entry with the frame number, by which the end of a frame picks what to
 * drop once the cache is too large.
 */
#include "platform/render/label_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "art/text_render.h"
#include "platform/render/parallel.h"

namespace render {

namespace {
// Bytes of pixels held before endFrame() starts dropping pictures: 3 MiB.
constexpr size_t kBudget = 3u << 20;

uint8_t channel(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// Cuts at a whole UTF-8 character at most `max` bytes in.
std::string cut(const std::string& s, size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte left out. While it is a continuation byte the cut would split a
  // character, so n steps back: with a three-byte character at bytes 3998 to 4000 and a max of
  // 4000, n ends at 3998.
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

uint32_t rgba(const eng::Color& c, float a) {
  return uint32_t(channel(c.r)) << 24 | uint32_t(channel(c.g)) << 16 | uint32_t(channel(c.b)) << 8 |
         channel(a);
}

Image toImage(const art::TextImage& t, int pad) {
  Image img = Image::blank(t.width + 2 * pad, t.height + 2 * pad);
  // Too few pixels for the stated size give an empty image instead of a read past the end of argb.
  if (!img || t.argb.size() < static_cast<size_t>(t.width) * t.height) return {};
  unsigned char* data = cairo_image_surface_get_data(img.surface());
  const int stride = cairo_image_surface_get_stride(img.surface());
  for (int y = 0; y < t.height; ++y)
    std::memcpy(data + static_cast<size_t>(y + pad) * stride + pad * 4,
                &t.argb[static_cast<size_t>(y) * t.width], static_cast<size_t>(t.width) * 4);
  cairo_surface_mark_dirty(img.surface());
  return img;
}

Image drawText(const std::string& text, const LabelStyle& st) {
  art::TextImage face = art::renderText(text, st.fontPx, rgba(st.color, 1), st.bold, st.shadow);
  if (face.width <= 0 || face.height <= 0) return {};
  if (st.outline.a <= 0) return toImage(face, 0);
  // An outline: the glyphs in the outline colour stamped around the text, the text on top.
  const int r = std::max(1, static_cast<int>(std::lround(st.fontPx * 0.06)));
  // The margin is 6% of the font size: at 32 px, 1.92 rounds to 2, so the picture grows by 4
  // pixels each way. This copy of the face sets the size and is the fallback when a later picture
  // fails.
  Image img = toImage(face, r);
  if (!img) return img;
  // The rim is rendered at full alpha; the outline's own alpha is applied as it is stamped.
  art::TextImage rim = art::renderText(text, st.fontPx, rgba(st.outline, 1), st.bold, false);
  Image rimImg = toImage(rim, 0);
  Image faceImg = toImage(face, 0);
  if (!rimImg || !faceImg) return img;
  cairo_t* cr = cairo_create(img.surface());
  // SOURCE replaces instead of blending, so this wipes the face copied in above. The face must go
  // on last, over the rim.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Steps of r visit -r, 0 and r, which makes eight stamps around the skipped centre.
  for (int dy = -r; dy <= r; dy += r)
    for (int dx = -r; dx <= r; dx += r) {
      if (dx == 0 && dy == 0) continue;
      cairo_set_source_surface(cr, rimImg.surface(), r + dx, r + dy);
      cairo_paint_with_alpha(cr, st.outline.a);
    }
  cairo_set_source_surface(cr, faceImg.surface(), r, r);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(img.surface());
  return img;
}
}  // namespace

std::string LabelCache::keyOf(const std::string& shown, const LabelStyle& st) {
  // The text colour's alpha is left out because drawText() ignores it, so a fading label keeps one
  // picture.
  char tag[64];
  std::snprintf(tag, sizeof tag, "|%d|%02x%02x%02x|%d%d|%02x%02x%02x%02x", st.fontPx, channel(st.color.r),
                channel(st.color.g), channel(st.color.b), st.bold, st.shadow, channel(st.outline.r),
                channel(st.outline.g), channel(st.outline.b), channel(st.outline.a));
  return shown + tag;
}

const Image* LabelCache::label(const std::string& text, const LabelStyle& s) {
  if (text.empty()) return nullptr;
  LabelStyle st = s;
  st.fontPx = std::clamp(st.fontPx, 1, kMaxFontPx);
  std::string shown = cut(text, kMaxLabelBytes);
  std::string key = keyOf(shown, st);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    // A text that could not be drawn is stored as an empty entry, so later calls return null
    // without trying again while it stays.
    Image img = drawText(shown, st);
    bytes_ += img.bytes();
    it = cache_.emplace(std::move(key), Entry{std::move(img), frame_}).first;
  }
  it->second.lastUse = frame_;
  return it->second.image ? &it->second.image : nullptr;
}

void LabelCache::prefetch(const std::vector<std::pair<std::string, LabelStyle>>& wanted) {
  struct Job {
    std::string text, key;
    LabelStyle style;
    Image image;
  };
  std::vector<Job> jobs;
  for (auto& [text, s] : wanted) {
    if (text.empty()) continue;
    LabelStyle st = s;
    st.fontPx = std::clamp(st.fontPx, 1, kMaxFontPx);
    std::string shown = cut(text, kMaxLabelBytes);
    std::string key = keyOf(shown, st);
    // What shows stays, whether or not this frame paints it again.
    if (auto it = cache_.find(key); it != cache_.end()) {
      it->second.lastUse = frame_;
      continue;
    }
    // A repeated key would be drawn twice and its bytes counted twice, though emplace() below
    // keeps only the first picture.
    bool dup = false;
    for (auto& j : jobs) dup = dup || j.key == key;
    if (!dup) jobs.push_back({std::move(shown), std::move(key), st, {}});
  }
  // A single missing text is left for label() to draw.
  if (jobs.size() < 2) return;
  // A new screen's texts: those of the last screen that this one does not show go first.
  if (jobs.size() > 8)
    for (auto it = cache_.begin(); it != cache_.end();) {
      // Entries the loop above found were stamped with this frame, so they survive.
      if (it->second.lastUse == frame_) {
        ++it;
        continue;
      }
      bytes_ -= it->second.image.bytes();
      it = cache_.erase(it);
    }
  // Each job writes to its own element only, so the workers need no lock here.
  parallelFor(jobs.size(), [&](size_t i) { jobs[i].image = drawText(jobs[i].text, jobs[i].style); });
  for (Job& j : jobs) {
    bytes_ += j.image.bytes();
    cache_.emplace(std::move(j.key), Entry{std::move(j.image), frame_});
  }
}

// The pointers lead into the cache's entries and hold only until those are erased.
std::vector<std::pair<std::string, const Image*>> LabelCache::saved() const {
  std::vector<std::pair<std::string, const Image*>> out;
  for (auto& [k, e] : cache_)
    if (e.image) out.emplace_back(k, &e.image);
  return out;
}

void LabelCache::restore(std::vector<std::pair<std::string, Image>> pictures) {
  for (auto& [k, img] : pictures) {
    // A key already held keeps its picture, and skipping it before the sum keeps bytes_ right.
    if (!img || cache_.count(k)) continue;
    bytes_ += img.bytes();
    cache_.emplace(k, Entry{std::move(img), frame_});
  }
}

void LabelCache::clear() {
  cache_.clear();
  bytes_ = 0;
}

void LabelCache::endFrame() {
  ++frame_;
  if (bytes_ <= kBudget && cache_.size() < 2048) return;
  // Drop what was not drawn this frame, oldest first, down to three quarters of the budget.
  std::vector<std::pair<uint64_t, std::string>> byAge;
  // frame_ has already moved on, so what was used in the frame just ended is spared: ending frame
  // 7 makes frame_ 8, where 7 + 1 < 8 fails but 6 + 1 < 8 holds.
  for (auto& [k, e] : cache_)
    if (e.lastUse + 1 < frame_) byAge.emplace_back(e.lastUse, k);
  std::sort(byAge.begin(), byAge.end());
  for (auto& [use, k] : byAge) {
    // Stopping below the limits, at 2.25 MiB and under 1536 entries, leaves room for new texts
    // before the next sweep.
    if (bytes_ <= kBudget * 3 / 4 && cache_.size() < 1536) break;
    bytes_ -= cache_.at(k).image.bytes();
    cache_.erase(k);
  }
}

}  // namespace render

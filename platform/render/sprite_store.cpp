#include "platform/render/sprite_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "art/sprite_catalog.h"
#include "engine/log.h"
#include "platform/render/parallel.h"

#if __has_include("art/sprite_atlas.h")
#include "art/sprite_atlas.h"
#define QUARROW_HAS_ATLAS 1
#endif

namespace render {

namespace {
// What the on-demand pictures may hold at once, beyond the atlas.
constexpr size_t kCacheBudget = 6u << 20;
constexpr size_t kMaxNames = 4096;
// Pictures of more pixels than this are drawn in bands on several threads.
constexpr long kBandArea = 160000;

uint8_t channel(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

int pixelsFor(int units, double ppu) {
  return static_cast<int>(std::clamp<long>(std::lround(units * ppu), 1, kMaxImageSide));
}

// A sprite whose middle columns are all alike is kept as its two ends and one column between: a
// panel or the well's frame at a large window is then a fraction of its size. `left` pixels are kept
// at each end (none: not cut).
int cutFor(const std::string& canon, int width, int pw) {
  const int inset = art::spriteSliceInset(canon);
  if (inset <= 0 || width <= 0) return 0;
  const int keep = static_cast<int>(std::ceil(inset * static_cast<double>(pw) / width)) + 1;
  return pw >= 2 * keep + 16 ? keep : 0;
}

// Rows y0.. of the sprite drawn pw x ph into `rows` (cut when `left` > 0: the left end and the
// column after it, then the right end).
void drawRows(cairo_surface_t* rows, const std::string& canon, int width, int height, int pw, int ph, int y0,
              int left) {
  const int n = cairo_image_surface_get_width(rows), h = cairo_image_surface_get_height(rows);
  auto pass = [&](int x0, int x1, double shift) {
    cairo_t* cr = cairo_create(rows);
    cairo_rectangle(cr, x0, 0, x1 - x0, h);
    cairo_clip(cr);
    cairo_translate(cr, shift, -y0);
    cairo_scale(cr, static_cast<double>(pw) / width, static_cast<double>(ph) / height);
    art::drawSprite(cr, canon, width, height);
    cairo_destroy(cr);
  };
  if (left <= 0) {
    pass(0, n, 0);
  } else {
    pass(0, left + 1, 0);
    pass(left + 1, n, -(pw - n));
  }
  cairo_surface_flush(rows);
}
}  // namespace

// A finished atlas cut into one picture per sprite: Cairo paints a picture of its own many times
// faster than a view into a big shared image.
struct SpriteStore::Atlas {
  double ppu = 0;
  std::unordered_map<std::string, Image> images;
};

SpriteStore::SpriteStore() = default;

SpriteStore::~SpriteStore() {
  joinWorker();
  atlasImages_.clear();
}

void SpriteStore::joinWorker() {
  if (worker_.joinable()) worker_.join();
}

void SpriteStore::setPixelsPerUnit(double ppu) {
  if (!std::isfinite(ppu) || ppu <= 0) ppu = 1;
  ppu = std::clamp(ppu, 0.01, 16.0);
  if (ppu == ppu_) return;
  ppu_ = ppu;
  cache_.clear();
  cacheBytes_ = 0;
  atlasImages_.clear();
  atlasPpu_ = 0;
}

const std::string* SpriteStore::canonical(const std::string& name) {
  auto it = canon_.find(name);
  if (it == canon_.end()) {
    if (canon_.size() >= kMaxNames) canon_.clear();
    it = canon_.emplace(name, art::canonicalSpriteName(name).value_or("")).first;
  }
  if (it->second.empty()) {
    if (reported_.size() < kMaxNames && reported_.insert(name).second)
      eng::Warn("sprite \"" + name + "\" is not in the catalog; not drawn");
    return nullptr;
  }
  return &it->second;
}

Image SpriteStore::drawOne(const std::string& canon, int width, int height, int pw, int ph) {
  const int left = cutFor(canon, width, pw);
  Image img = Image::blank(left > 0 ? 2 * left + 1 : pw, ph);
  if (!img) return img;
  drawRows(img.surface(), canon, width, height, pw, ph, 0, left);
  cairo_surface_mark_dirty(img.surface());
  if (left > 0) img.setCut(pw, left);
  if (Image solid = img.asOpaque()) return solid;
  return img;
}

void SpriteStore::resolve(int width, int height, int& pw, int& ph) const {
  pw = pw > 0 ? std::min(pw, kMaxImageSide) : pixelsFor(width, ppu_);
  ph = ph > 0 ? std::min(ph, kMaxImageSide) : pixelsFor(height, ppu_);
}

std::string SpriteStore::key(const std::string& canon, int width, int height, int pw, int ph) {
  return canon + '|' + std::to_string(width) + 'x' + std::to_string(height) + '|' + std::to_string(pw) + 'x' +
         std::to_string(ph);
}

const Image* SpriteStore::fromAtlas(const std::string& canon, int width, int height, int pw, int ph) const {
  if (!hasAtlas()) return nullptr;
  auto nat = art::spriteSize(canon);
  if (!nat || nat->width != width || nat->height != height) return nullptr;
  auto it = atlasImages_.find(canon);
  if (it == atlasImages_.end()) return nullptr;
  // The atlas's picture serves when it is the size asked for, give or take its rounding.
  if (std::abs(it->second.width() - pw) > 1 || std::abs(it->second.height() - ph) > 1) return nullptr;
  return &it->second;
}

const Image* SpriteStore::base(const std::string& canon, int width, int height, int pw, int ph) {
  if (const Image* a = fromAtlas(canon, width, height, pw, ph)) return a;
  std::string k = key(canon, width, height, pw, ph);
  auto it = cache_.find(k);
  if (it == cache_.end()) {
    Image img = drawOne(canon, width, height, pw, ph);
    ++drawn_;
    if (!img) return nullptr;
    cacheBytes_ += img.bytes();
    it = cache_.emplace(std::move(k), Entry{std::move(img), frame_}).first;
  }
  it->second.lastUse = frame_;
  return &it->second.image;
}

const Image* SpriteStore::sprite(const std::string& name, int width, int height, const eng::Color& tint,
                                 int pw, int ph) {
  if (width <= 0 || height <= 0) return nullptr;
  adoptFinishedAtlas();
  const std::string* canon = canonical(name);
  if (!canon) return nullptr;
  resolve(width, height, pw, ph);
  const std::string tag = tintTag(tint);
  if (tag.empty()) return base(*canon, width, height, pw, ph);
  const uint8_t r = channel(tint.r), g = channel(tint.g), b = channel(tint.b);
  std::string k = key(*canon, width, height, pw, ph) + tag;
  auto it = cache_.find(k);
  if (it == cache_.end()) {
    const Image* plain = base(*canon, width, height, pw, ph);
    if (!plain) return nullptr;
    Image img = plain->tinted(r, g, b);
    if (!img) return nullptr;
    cacheBytes_ += img.bytes();
    it = cache_.emplace(std::move(k), Entry{std::move(img), frame_}).first;
  }
  it->second.lastUse = frame_;
  return &it->second.image;
}

void SpriteStore::prefetch(const std::vector<Request>& wanted) {
  adoptFinishedAtlas();
  struct Job {
    std::string canon, key;
    int width, height, pw, ph;
    Image image;
    int left = 0;  // cut: see cutFor
  };
  std::vector<Job> jobs;
  std::unordered_set<std::string> queued;
  for (const Request& r : wanted) {
    if (r.width <= 0 || r.height <= 0) continue;
    const std::string* canon = canonical(r.name);
    if (!canon) continue;
    int pw = r.pixelWidth, ph = r.pixelHeight;
    resolve(r.width, r.height, pw, ph);
    if (fromAtlas(*canon, r.width, r.height, pw, ph)) continue;
    std::string k = key(*canon, r.width, r.height, pw, ph);
    // What shows stays, whether or not this frame paints it again (and its tinted copy with it).
    if (auto it = cache_.find(k); it != cache_.end()) {
      it->second.lastUse = frame_;
      if (!r.tint.empty())
        if (auto t = cache_.find(k + r.tint); t != cache_.end()) t->second.lastUse = frame_;
      continue;
    }
    if (!queued.insert(k).second) continue;
    jobs.push_back({*canon, std::move(k), r.width, r.height, pw, ph, {}, cutFor(*canon, r.width, pw)});
  }
  if (jobs.empty()) return;
  // A new screen's worth is coming: what the last screen showed and this one does not goes first,
  // so that the two are never held at once.
  size_t coming = 0;
  for (const Job& j : jobs) coming += static_cast<size_t>(j.left > 0 ? 2 * j.left + 1 : j.pw) * j.ph * 4;
  if (cacheBytes_ + coming > kCacheBudget) dropUnused();
  struct Band {
    size_t job;
    int y0, y1;
  };
  std::vector<Band> bands;
  for (size_t i = 0; i < jobs.size(); ++i) {
    Job& j = jobs[i];
    j.image = Image::blank(j.left > 0 ? 2 * j.left + 1 : j.pw, j.ph);
    if (!j.image) continue;
    const int n = static_cast<long>(j.image.width()) * j.ph > kBandArea ? std::clamp(j.ph / 64, 1, 8) : 1;
    for (int b = 0; b < n; ++b) bands.push_back({i, j.ph * b / n, j.ph * (b + 1) / n});
  }
  if (bands.size() < 2) return;  // one picture is drawn as quickly where it is needed
  // Each band draws straight into its own rows of the picture (no copy of a big picture).
  parallelFor(bands.size(), [&](size_t i) {
    const Band& b = bands[i];
    const Job& j = jobs[b.job];
    cairo_surface_t* dst = j.image.surface();
    const int stride = cairo_image_surface_get_stride(dst);
    cairo_surface_t* rows = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(dst) + static_cast<size_t>(b.y0) * stride, CAIRO_FORMAT_ARGB32,
        j.image.width(), b.y1 - b.y0, stride);
    drawRows(rows, j.canon, j.width, j.height, j.pw, j.ph, b.y0, j.left);
    cairo_surface_destroy(rows);
  });
  for (Job& j : jobs) {
    if (!j.image) continue;
    ++drawn_;
    cairo_surface_mark_dirty(j.image.surface());
    if (j.left > 0) j.image.setCut(j.pw, j.left);
    if (Image solid = j.image.asOpaque()) j.image = std::move(solid);
    cacheBytes_ += j.image.bytes();
    cache_.emplace(std::move(j.key), Entry{std::move(j.image), frame_});
  }
}

SpriteStore::Saved SpriteStore::saved() const {
  Saved out;
  // Cut pictures are quick to draw again, and the file has no room for their cut.
  for (auto& [k, e] : cache_)
    if (!e.image.cut()) out.pictures.emplace_back(k, &e.image);
  for (auto& [asked, canon] : canon_)
    if (!canon.empty()) out.names.emplace_back(asked, canon);
  return out;
}

void SpriteStore::restore(double ppu, std::vector<std::pair<std::string, Image>> pictures,
                          const std::vector<std::pair<std::string, std::string>>& names) {
  setPixelsPerUnit(ppu);
  for (auto& [asked, canon] : names) canon_.emplace(asked, canon);
  for (auto& [k, img] : pictures) {
    if (!img || cache_.count(k)) continue;
    cacheBytes_ += img.bytes();
    cache_.emplace(k, Entry{std::move(img), frame_});
  }
}

std::string SpriteStore::tintTag(const eng::Color& tint) {
  const uint8_t r = channel(tint.r), g = channel(tint.g), b = channel(tint.b);
  if (r == 255 && g == 255 && b == 255) return {};
  char tag[16];
  std::snprintf(tag, sizeof tag, "|%02x%02x%02x", r, g, b);
  return tag;
}

void SpriteStore::dropUnused() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.lastUse == frame_) {
      ++it;
      continue;
    }
    cacheBytes_ -= it->second.image.bytes();
    it = cache_.erase(it);
  }
}

void SpriteStore::endFrame() {
  ++frame_;
  if (cacheBytes_ <= kCacheBudget) return;
  // What is on screen stays; of the rest the oldest goes first.
  std::vector<std::pair<uint64_t, const std::string*>> byAge;
  for (auto& [k, e] : cache_) byAge.emplace_back(e.lastUse, &k);
  std::sort(byAge.begin(), byAge.end());
  std::vector<std::string> drop;
  size_t bytes = cacheBytes_;
  for (auto& [use, key] : byAge) {
    if (bytes <= kCacheBudget * 3 / 4 || use + 1 >= frame_) break;
    bytes -= cache_.at(*key).image.bytes();
    drop.push_back(*key);
  }
  for (auto& k : drop) cache_.erase(k);
  cacheBytes_ = bytes;
}

void SpriteStore::buildAtlasInBackground() {
#ifdef QUARROW_HAS_ATLAS
  if (hasAtlas() || (worker_.joinable() && workerPpu_ == ppu_)) return;
  joinWorker();  // an atlas for an older scale: let it finish, it is thrown away
  workerDone_ = false;
  workerPpu_ = ppu_;
  const double ppu = ppu_;
  // The name list is built on this thread so the worker only reads it.
  const std::vector<std::string>& names = art::knownSpriteNames();
  worker_ = std::thread([this, ppu, &names] {
    art::Atlas a = art::buildAtlas(names, ppu);
    auto out = std::make_shared<Atlas>();
    out->ppu = ppu;
    if (a.width > 0 && a.height > 0 && a.argb.size() >= static_cast<size_t>(a.width) * a.height) {
      for (auto& [asked, e] : a.entries) {
        if (out->images.count(e.name) || e.x < 0 || e.y < 0 || e.w <= 0 || e.h <= 0 || e.x + e.w > a.width ||
            e.y + e.h > a.height)
          continue;
        Image img = Image::blank(e.w, e.h);
        if (!img) continue;
        unsigned char* dst = cairo_image_surface_get_data(img.surface());
        const int stride = cairo_image_surface_get_stride(img.surface());
        for (int y = 0; y < e.h; ++y)
          std::memcpy(dst + static_cast<size_t>(y) * stride,
                      &a.argb[static_cast<size_t>(e.y + y) * a.width + e.x], static_cast<size_t>(e.w) * 4);
        cairo_surface_mark_dirty(img.surface());
        if (Image solid = img.asOpaque()) img = std::move(solid);
        out->images.emplace(e.name, std::move(img));
      }
    }
    std::lock_guard lock(doneMutex_);
    done_ = std::move(out);
    workerDone_ = true;
  });
#endif
}

void SpriteStore::waitForAtlas() {
  joinWorker();
  adoptFinishedAtlas();
}

void SpriteStore::adoptFinishedAtlas() {
  if (!workerDone_) return;
  joinWorker();
  workerDone_ = false;
  std::shared_ptr<Atlas> a;
  {
    std::lock_guard lock(doneMutex_);
    a = std::move(done_);
  }
  if (!a || a->ppu != ppu_ || a->images.empty()) return;
  atlasImages_ = std::move(a->images);
  atlasPpu_ = a->ppu;
}

}  // namespace render

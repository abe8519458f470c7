#include "platform/render/renderer.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "art/palette.h"
#include "art/sprite_catalog.h"
#include "engine/log.h"
#include "engine/ui/picture_store.h"
#include "platform/game_world.h"

namespace render {

namespace {

// Paints a picture through a map from its pixels to the device. Nearly one-to-one maps are snapped
// to whole pixels: crisp, and the fastest path through Cairo. `clip` adds the fill's cut-out.
// A map from a picture's pixels to the device, snapped to whole pixels when it is nearly one-to-one
// (crisp, and the fastest path through Cairo); `snap` says whether it was.
Affine snapped(Affine m, int iw, int ih, bool& snap) {
  snap = std::fabs(m.xy) < 1e-6 && std::fabs(m.yx) < 1e-6 && std::fabs(std::fabs(m.xx) - 1) < 0.05 &&
         std::fabs(std::fabs(m.yy) - 1) < 0.05;
  if (!snap) return m;
  // Keep the centre where it was (and a mirror image mirrored).
  const double fx = m.xx < 0 ? -1 : 1, fy = m.yy < 0 ? -1 : 1;
  const double cx = m.x0 + m.xx * iw / 2, cy = m.y0 + m.yy * ih / 2;
  return {fx, 0, 0, fy, std::round(cx - fx * iw / 2.0), std::round(cy - fy * ih / 2.0)};
}

void setMatrix(cairo_t* cr, const Affine& m) {
  cairo_matrix_t cm{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  cairo_set_matrix(cr, &cm);
}

bool invertible(const Affine& m) {
  return std::fabs(m.det()) > 1e-12 && std::isfinite(m.det());
}

void paintSource(cairo_t* cr, const Image& img, cairo_filter_t filter, cairo_extend_t extend, double alpha) {
  cairo_set_source_surface(cr, img.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  cairo_pattern_set_extend(cairo_get_source(cr), extend);
  if (alpha >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
}

// Paints a picture through a map from its pixels to the device. `clip` adds the fill's cut-out, in
// the whole picture's pixels. A cut picture is painted as its left end, its middle column stretched
// across to the right end, and the right end.
template <class Clip>
void paintImage(cairo_t* cr, const Image& img, Affine m, double alpha, Clip&& clip) {
  const int iw = img.fullWidth(), ih = img.height();
  if (iw <= 0 || ih <= 0) return;
  bool snap = false;
  m = snapped(m, iw, ih, snap);
  if (!invertible(m)) return;
  const cairo_filter_t filter = snap ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR;
  cairo_save(cr);
  setMatrix(cr, m);
  clip(cr, iw, ih);
  if (!img.cut()) {
    paintSource(cr, img, filter, CAIRO_EXTEND_NONE, alpha);
  } else {
    // Each piece: picture columns [from, from + n) shown over the whole picture's [at, at + span).
    const int left = img.cutLeft(), right = img.cutRight();
    auto piece = [&](int from, int n, int at, int span) {
      cairo_save(cr);
      cairo_rectangle(cr, at, 0, span, ih);
      cairo_clip(cr);
      const double k = static_cast<double>(span) / n;
      setMatrix(cr, Affine{k, 0, 0, 1, at - from * k, 0}.then(m));
      paintSource(cr, img, filter, CAIRO_EXTEND_PAD, alpha);
      cairo_restore(cr);
    };
    piece(0, left, 0, left);
    piece(left, 1, left, iw - left - right);
    piece(left + 1, right, iw - right, right);
  }
  cairo_restore(cr);
}

void noClip(cairo_t*, int, int) {}

// Text sizes on screen step by quarter octaves, so a label that grows in an animation is drawn a
// handful of times, not once a frame.
double quantizeScale(double s) {
  if (!std::isfinite(s) || s <= 0) return 1;
  double q = std::exp2(std::round(std::log2(s) * 4) / 4);
  return std::clamp(q, 1.0 / 16, 16.0);
}

// Reads the size from a PNG header without decoding it.
bool pngSizeOf(const unsigned char* b, int& w, int& h) {
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(sig, sig + 8, b) || std::string(reinterpret_cast<const char*>(b + 12), 4) != "IHDR")
    return false;
  w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
  h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
  return true;
}

bool pngSize(const std::string& path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  return pngSizeOf(b, w, h);
}

// A picture's PNG bytes to an image; empty when they are not a usable PNG.
Image decodePng(const std::string& bytes) {
  int w = 0, h = 0;
  if (bytes.size() < 24 || !pngSizeOf(reinterpret_cast<const unsigned char*>(bytes.data()), w, h) || w <= 0 ||
      h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return {};
  struct Cursor {
    const std::string* b;
    size_t at;
  } cur{&bytes, 0};
  auto read = [](void* closure, unsigned char* data, unsigned int length) {
    auto* c = static_cast<Cursor*>(closure);
    if (c->at + length > c->b->size()) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(c->b->data() + c->at, length, data);
    c->at += length;
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &cur);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  return Image(s);
}

// The widget's box mapped to the device, with a pixel to spare for snapping and smoothing. A label's
// text may run past its box, so labels are given room.
Box deviceBox(const DrawItem& it, const Affine& m) {
  double hw = it.width / 2.0, hh = it.height / 2.0;
  if (it.kind == ItemKind::Label) {
    hw = std::max(hw, it.fontSize * static_cast<double>(std::min<size_t>(it.name.size(), 200)) * 0.6);
    hh = std::max(hh, it.fontSize * 1.5);
  }
  Box b{1e300, 1e300, -1e300, -1e300};
  for (double sx : {-hw, hw})
    for (double sy : {-hh, hh}) {
      double x = m.xx * sx + m.xy * sy + m.x0, y = m.yx * sx + m.yy * sy + m.y0;
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
  return {b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2};
}

bool meets(const Box& b, double x0, double y0, double x1, double y1) {
  return b.x1 > x0 && b.x0 < x1 && b.y1 > y0 && b.y0 < y1;
}

uint64_t mix(uint64_t a, uint64_t b) {
  return (a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2)));
}

}  // namespace

void Renderer::drawWorld(cairo_t* cr, int pixelWidth, int pixelHeight, const eng::World& w) {
  collectDrawList(w, scratch_);
  draw(cr, pixelWidth, pixelHeight, layoutOf(w), scratch_);
}

Viewport Renderer::gather(int pw, int ph, const Layout& layout, const DrawList& list) {
  Viewport v = fitViewport(layout, pw, ph);
  if (v.scale != labelScale_) labels_.clear();
  labelScale_ = v.scale;
  sprites_.setPixelsPerUnit(v.scale);
  const Affine toDevice{v.scale, 0, 0, -v.scale, v.x + v.width / 2, v.y + v.height / 2};
  // What falls inside the viewport (panels waiting off screen are common), and what it needs drawn.
  visible_.clear();
  std::vector<SpriteStore::Request> spritesWanted;
  std::vector<std::pair<std::string, LabelStyle>> labelsWanted;
  for (const DrawItem& it : list.items) {
    Affine m = it.toUI.then(toDevice);
    Box box = deviceBox(it, m);
    if (!meets(box, v.x, v.y, v.x + v.width, v.y + v.height)) continue;
    // What an opaque picture over the whole viewport hides (the screen under a full-screen advert) is
    // neither drawn nor kept.
    if (coversViewport(it, m, box, v)) visible_.clear();
    visible_.push_back({&it, m, 0, 0, box, it.sig});
  }
  for (Visible& vis : visible_) {
    const DrawItem& it = *vis.item;
    const Affine& m = vis.toDevice;
    if (it.kind == ItemKind::Label) {
      labelsWanted.emplace_back(it.name, labelStyle(it, v.scale));
    } else if (it.kind == ItemKind::Sprite && it.fillAmount >= 1 && (vis.solid = solidOf(it.name))) {
      // A flat colour (a scrim, a white pixel stretched): filled, however large, with no picture.
    } else if (it.kind == ItemKind::Sprite || art::hasSprite(it.name)) {
      pictureSize(it, m, v.scale, vis.pixelWidth, vis.pixelHeight);
      vis.sig =
          mix(it.sig, static_cast<uint64_t>(vis.pixelWidth) << 32 | static_cast<uint32_t>(vis.pixelHeight));
      spritesWanted.push_back(
          {it.name, it.width, it.height, vis.pixelWidth, vis.pixelHeight, SpriteStore::tintTag(it.tint)});
    }
  }
  sprites_.prefetch(spritesWanted);
  labels_.prefetch(labelsWanted);
  return v;
}

void Renderer::prepare(int pw, int ph, const Layout& layout, const DrawList& list) {
  gather(pw, ph, layout, list);
}

bool Renderer::changedSince(const Viewport& v, int pw, int ph, std::vector<PixelRect>& out) const {
  if (pw != lastPw_ || ph != lastPh_ || v.scale != lastView_.scale || v.x != lastView_.x ||
      v.y != lastView_.y)
    return false;
  // Items drawn both times, in the same order, leave their pixels as they were wherever no other item
  // came, went or changed; so the boxes of items that did are all that needs drawing again.
  std::unordered_map<uint64_t, std::vector<size_t>> before;
  for (size_t j = lastFrame_.size(); j-- > 0;) before[lastFrame_[j].sig].push_back(j);
  std::vector<bool> kept(lastFrame_.size(), false);
  std::vector<Box> boxes;
  size_t lastMatch = 0;
  bool any = false;
  for (const Visible& vis : visible_) {
    auto it = before.find(vis.sig);
    if (it == before.end() || it->second.empty()) {
      boxes.push_back(vis.box);
      continue;
    }
    size_t j = it->second.back();  // the earliest unused one
    it->second.pop_back();
    if (any && j < lastMatch) return false;  // drawing order changed
    any = true;
    lastMatch = j;
    kept[j] = true;
  }
  for (size_t j = 0; j < lastFrame_.size(); ++j)
    if (!kept[j]) boxes.push_back(lastFrame_[j].box);
  const double vx0 = std::round(v.x), vy0 = std::round(v.y), vx1 = std::round(v.x + v.width),
               vy1 = std::round(v.y + v.height);
  double area = 0;
  for (const Box& b : boxes) {
    int x0 = static_cast<int>(std::floor(std::max(b.x0, vx0))),
        y0 = static_cast<int>(std::floor(std::max(b.y0, vy0)));
    int x1 = static_cast<int>(std::ceil(std::min(b.x1, vx1))),
        y1 = static_cast<int>(std::ceil(std::min(b.y1, vy1)));
    if (x1 <= x0 || y1 <= y0) continue;
    out.push_back({x0, y0, x1 - x0, y1 - y0});
    area += static_cast<double>(x1 - x0) * (y1 - y0);
  }
  // Many or large changes: one pass over everything is quicker.
  if (area > 0.5 * (vx1 - vx0) * (vy1 - vy0)) return false;
  if (out.size() > 24) {
    int x0 = out[0].x, y0 = out[0].y, x1 = x0 + out[0].width, y1 = y0 + out[0].height;
    for (const PixelRect& r : out) {
      x0 = std::min(x0, r.x);
      y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.width);
      y1 = std::max(y1, r.y + r.height);
    }
    out = {{x0, y0, x1 - x0, y1 - y0}};
  }
  return true;
}

std::vector<PixelRect> Renderer::draw(cairo_t* cr, int pw, int ph, const Layout& layout, const DrawList& list,
                                      bool partial) {
  Viewport v = gather(pw, ph, layout, list);
  std::vector<PixelRect> changed;
  const bool full = !partial || !changedSince(v, pw, ph, changed);
  if (full) changed = {{0, 0, pw, ph}};
  lastFrame_.clear();
  for (const Visible& vis : visible_) lastFrame_.push_back({vis.sig, vis.box});
  lastView_ = v;
  lastPw_ = pw;
  lastPh_ = ph;
  scaleNow_.clear();
  for (const Visible& vis : visible_)
    if (vis.item->kind != ItemKind::Label) scaleNow_[vis.item->id] = {vis.toDevice.xx, vis.toDevice.yy};
  scaleBefore_.swap(scaleNow_);
  if (changed.empty()) {
    sprites_.endFrame();
    labels_.endFrame();
    return changed;
  }

  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  const double x0 = std::round(v.x), y0 = std::round(v.y);
  if (full) {
    cairo_set_source_rgb(cr, kBarColor[0], kBarColor[1], kBarColor[2]);
    cairo_paint(cr);
    cairo_rectangle(cr, x0, y0, std::round(v.x + v.width) - x0, std::round(v.y + v.height) - y0);
  } else {
    for (const PixelRect& r : changed) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr);
  // The layout's own ground, for scenes that leave parts of it bare.
  art::setColor(cr, art::pal::kSkyBottom);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (const Visible& vis : visible_) {
    if (!full) {
      bool needed = false;
      for (const PixelRect& r : changed)
        needed = needed || meets(vis.box, r.x, r.y, r.x + r.width, r.y + r.height);
      if (!needed) continue;
    }
    const DrawItem& it = *vis.item;
    switch (it.kind) {
      case ItemKind::Sprite:
        if (vis.solid)
          fillSolid(cr, it, vis);
        else
          drawSprite(cr, it, vis);
        break;
      case ItemKind::Label:
        drawLabel(cr, it, vis.toDevice, v.scale);
        break;
      case ItemKind::Texture:
        drawTexture(cr, it, vis);
        break;
    }
  }
  cairo_restore(cr);
  sprites_.endFrame();
  labels_.endFrame();
  return changed;
}

// A widget stretched on screen (a background widened to the screen, a button shown at 90 %) is drawn
// from a picture of its size on screen, which paints pixel for pixel: sharper, and much cheaper than
// resampling. Only once its size holds still: while it animates, the usual picture is resampled.
void Renderer::pictureSize(const DrawItem& it, const Affine& m, double ppu, int& pw, int& ph) const {
  pw = ph = 0;
  if (std::fabs(m.xy) > 1e-6 || std::fabs(m.yx) > 1e-6) return;
  const double sx = std::fabs(m.xx), sy = std::fabs(m.yy);
  if (std::fabs(sx / ppu - 1) < 0.02 && std::fabs(sy / ppu - 1) < 0.02) return;
  auto before = scaleBefore_.find(it.id);
  if (before != scaleBefore_.end() && (std::fabs(before->second.first - m.xx) > 1e-3 * sx ||
                                       std::fabs(before->second.second - m.yy) > 1e-3 * sy))
    return;
  pw = static_cast<int>(std::clamp<long>(std::lround(it.width * sx), 1, kMaxImageSide));
  ph = static_cast<int>(std::clamp<long>(std::lround(it.height * sy), 1, kMaxImageSide));
}

void Renderer::drawSprite(cairo_t* cr, const DrawItem& it, const Visible& vis) {
  const Affine& toDevice = vis.toDevice;
  const Image* img = sprites_.sprite(it.name, it.width, it.height, it.tint, vis.pixelWidth, vis.pixelHeight);
  if (!img) return;
  const double iw = img->fullWidth(), ih = img->height(), w = it.width, h = it.height;
  // Picture pixels (y down) to the widget's box (y up, centred).
  Affine fromImage{w / iw, 0, 0, -h / ih, -w / 2, h / 2};
  const double f = it.fillAmount;
  auto clip = [&](cairo_t* c, int pxw, int pxh) {
    if (f >= 1) return;
    switch (it.fill) {
      case FillKind::Horizontal:
        cairo_rectangle(c, it.invert ? pxw * (1 - f) : 0, 0, pxw * f, pxh);
        break;
      case FillKind::Vertical:
        cairo_rectangle(c, 0, it.invert ? 0 : pxh * (1 - f), pxw, pxh * f);
        break;
      case FillKind::Radial: {
        // A clock hand from twelve o'clock, clockwise (counter-clockwise when inverted).
        double cx = pxw / 2.0, cy = pxh / 2.0, r = std::hypot(pxw, pxh), a0 = -M_PI / 2;
        cairo_move_to(c, cx, cy);
        if (it.invert)
          cairo_arc_negative(c, cx, cy, r, a0, a0 - 2 * M_PI * f);
        else
          cairo_arc(c, cx, cy, r, a0, a0 + 2 * M_PI * f);
        cairo_close_path(c);
        break;
      }
    }
    cairo_clip(c);
  };
  paintImage(cr, *img, fromImage.then(toDevice), it.tint.a, clip);
}

bool Renderer::coversViewport(const DrawItem& it, const Affine& m, const Box& box, const Viewport& v) {
  if (it.kind != ItemKind::Sprite || it.tint.a < 1 || it.fillAmount < 1 || m.xy != 0 || m.yx != 0)
    return false;
  // The box less deviceBox's 2-pixel margin, against the viewport as drawing clips it (whole pixels),
  // to within half a pixel.
  if (box.x0 + 2 > std::round(v.x) + 0.5 || box.y0 + 2 > std::round(v.y) + 0.5 ||
      box.x1 - 2 < std::round(v.x + v.width) - 0.5 || box.y1 - 2 < std::round(v.y + v.height) - 0.5)
    return false;
  auto o = opaque_.find(it.name);
  if (o == opaque_.end()) o = opaque_.emplace(it.name, art::spriteOpaque(it.name)).first;
  return o->second;
}

const art::SolidColor* Renderer::solidOf(const std::string& name) {
  auto it = solids_.find(name);
  if (it == solids_.end()) it = solids_.emplace(name, art::solidColor(name)).first;
  return it->second ? &*it->second : nullptr;
}

void Renderer::fillSolid(cairo_t* cr, const DrawItem& it, const Visible& vis) {
  const Affine& m = vis.toDevice;
  const double hw = it.width / 2.0, hh = it.height / 2.0;
  cairo_move_to(cr, m.xx * -hw + m.xy * -hh + m.x0, m.yx * -hw + m.yy * -hh + m.y0);
  cairo_line_to(cr, m.xx * hw + m.xy * -hh + m.x0, m.yx * hw + m.yy * -hh + m.y0);
  cairo_line_to(cr, m.xx * hw + m.xy * hh + m.x0, m.yx * hw + m.yy * hh + m.y0);
  cairo_line_to(cr, m.xx * -hw + m.xy * hh + m.x0, m.yx * -hw + m.yy * hh + m.y0);
  cairo_close_path(cr);
  const art::SolidColor& c = *vis.solid;
  cairo_set_source_rgba(cr, c.r * it.tint.r, c.g * it.tint.g, c.b * it.tint.b, c.a * it.tint.a);
  cairo_fill(cr);
}

LabelStyle Renderer::labelStyle(const DrawItem& it, double ppu) {
  LabelStyle st;
  const double q = quantizeScale(it.textScale);
  st.fontPx = static_cast<int>(std::clamp<long>(std::lround(it.fontSize * ppu * q), 1, kMaxFontPx));
  st.color = it.tint;
  st.bold = it.bold;
  st.shadow = it.shadow;
  st.outline = it.outline;
  return st;
}

void Renderer::drawLabel(cairo_t* cr, const DrawItem& it, const Affine& toDevice, double ppu) {
  const LabelStyle st = labelStyle(it, ppu);
  const Image* img = labels_.label(it.name, st);
  if (!img) return;
  // Picture pixels to the label's units: fontPx pixels span fontSize units, however it was rounded.
  const double k = static_cast<double>(it.fontSize) / st.fontPx;
  const double tw = img->width() * k, th = img->height() * k, w = it.width;
  double left = -tw / 2;
  if (it.align == Align::Left) left = -w / 2;
  if (it.align == Align::Right) left = w / 2 - tw;
  Affine fromImage{k, 0, 0, -k, left, th / 2};
  paintImage(cr, *img, fromImage.then(toDevice), it.tint.a, noClip);
}

namespace {
// A picture the game made at run time, as a Cairo image.
Image memoryPicture(const std::string& name) {
  auto p = eng::findPicture(name);
  if (!p) return {};
  if (!p->png.empty()) return decodePng(p->png);
  Image img = Image::blank(p->width, p->height);
  if (!img) return {};
  cairo_surface_t* s = img.surface();
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p->height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    const uint8_t* src = p->rgb.data() + static_cast<size_t>(y) * p->width * 3;
    for (int x = 0; x < p->width; ++x)
      row[x] = 0xFF000000u | uint32_t(src[3 * x]) << 16 | uint32_t(src[3 * x + 1]) << 8 | src[3 * x + 2];
  }
  cairo_surface_mark_dirty(s);
  return img;
}
}  // namespace

const Image* Renderer::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second ? &it->second : nullptr;
  if (textures_.size() > 256) textures_.clear();
  Image img;
  if (name.starts_with("mem:")) {
    img = memoryPicture(name);
    auto [pos, _] = textures_.emplace(name, std::move(img));
    return pos->second ? &pos->second : nullptr;
  }
  std::string path = name;
  if (!path.empty() && path.front() != '/') path = platform::dataRoot() + "/" + path;
  int w = 0, h = 0;
  if (name.find("://") != std::string::npos || !name.ends_with(".png")) {
    eng::Warn("picture \"" + name + "\" is neither a sprite nor a PNG file; not drawn");
  } else if (!pngSize(path, w, h) || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    eng::Warn("picture \"" + name + "\" is missing or not a usable PNG; not drawn");
  } else {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      img = Image(s);
    } else {
      cairo_surface_destroy(s);
      eng::Warn("picture \"" + name + "\" could not be read; not drawn");
    }
  }
  auto [pos, _] = textures_.emplace(name, std::move(img));
  return pos->second ? &pos->second : nullptr;
}

void Renderer::drawTexture(cairo_t* cr, const DrawItem& it, const Visible& vis) {
  if (art::hasSprite(it.name)) {
    drawSprite(cr, it, vis);
    return;
  }
  const Affine& toDevice = vis.toDevice;
  const Image* img = texture(it.name);
  if (!img) return;
  const double iw = img->width(), ih = img->height(), w = it.width, h = it.height;
  Affine fromImage{w / iw, 0, 0, -h / ih, -w / 2, h / 2};
  // Photos keep their own colours; only the alpha applies.
  paintImage(cr, *img, fromImage.then(toDevice), it.tint.a, noClip);
}

}  // namespace render

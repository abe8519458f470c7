#include "platform/render/renderer.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "art/palette.h"
#include "art/sprite_catalog.h"
#include "engine/log.h"
#include "platform/game_world.h"

namespace render {

namespace {

// Paints a picture through a map from its pixels to the device. Nearly one-to-one maps are snapped
// to whole pixels: crisp, and the fastest path through Cairo. `clip` adds the fill's cut-out.
template <class Clip>
void paintImage(cairo_t* cr, const Image& img, Affine m, double alpha, Clip&& clip) {
  const int iw = img.width(), ih = img.height();
  if (iw <= 0 || ih <= 0) return;
  bool snap = std::fabs(m.xy) < 1e-6 && std::fabs(m.yx) < 1e-6 && std::fabs(std::fabs(m.xx) - 1) < 0.05 &&
              std::fabs(std::fabs(m.yy) - 1) < 0.05;
  if (snap) {
    // Keep the centre where it was (and a mirror image mirrored).
    const double fx = m.xx < 0 ? -1 : 1, fy = m.yy < 0 ? -1 : 1;
    const double cx = m.x0 + m.xx * iw / 2, cy = m.y0 + m.yy * ih / 2;
    m = {fx, 0, 0, fy, std::round(cx - fx * iw / 2.0), std::round(cy - fy * ih / 2.0)};
  }
  cairo_matrix_t cm{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  cairo_matrix_t inv = cm;
  if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(cr);
  cairo_set_matrix(cr, &cm);
  clip(cr, iw, ih);
  cairo_set_source_surface(cr, img.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), snap ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  if (alpha >= 1)
    cairo_paint(cr);
  else
    cairo_paint_with_alpha(cr, alpha);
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
bool pngSize(const std::string& path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(sig, sig + 8, b) || std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") return false;
  w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
  h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
  return true;
}

// Whether the widget's box, mapped to the device, meets the viewport. A label's text may run past
// its box, so labels are given room.
bool onScreen(const DrawItem& it, const Affine& m, double vx, double vy, double vw, double vh) {
  double hw = it.width / 2.0, hh = it.height / 2.0;
  if (it.kind == ItemKind::Label) {
    hw = std::max(hw, it.fontSize * static_cast<double>(std::min<size_t>(it.name.size(), 200)) * 0.6);
    hh = std::max(hh, it.fontSize * 1.5);
  }
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (double sx : {-hw, hw})
    for (double sy : {-hh, hh}) {
      double x = m.xx * sx + m.xy * sy + m.x0, y = m.yx * sx + m.yy * sy + m.y0;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  return maxX > vx && minX < vx + vw && maxY > vy && minY < vy + vh;
}

}  // namespace

void Renderer::drawWorld(cairo_t* cr, int pixelWidth, int pixelHeight, const eng::World& w) {
  collectDrawList(w, scratch_);
  draw(cr, pixelWidth, pixelHeight, layoutOf(w), scratch_);
}

Viewport Renderer::gather(int pw, int ph, const Layout& layout, const DrawList& list) {
  Viewport v = fitViewport(layout, pw, ph);
  sprites_.setPixelsPerUnit(v.scale);
  const Affine toDevice{v.scale, 0, 0, -v.scale, v.x + v.width / 2, v.y + v.height / 2};
  // What falls inside the viewport (panels waiting off screen are common), and what it needs drawn.
  visible_.clear();
  std::vector<SpriteStore::Request> spritesWanted;
  std::vector<std::pair<std::string, LabelStyle>> labelsWanted;
  for (const DrawItem& it : list.items) {
    Affine m = it.toUI.then(toDevice);
    if (!onScreen(it, m, v.x, v.y, v.width, v.height)) continue;
    Visible vis{&it, m, 0, 0};
    if (it.kind == ItemKind::Label) {
      labelsWanted.emplace_back(it.name, labelStyle(it, v.scale));
    } else if (it.kind == ItemKind::Sprite || art::hasSprite(it.name)) {
      pictureSize(it, m, v.scale, vis.pixelWidth, vis.pixelHeight);
      spritesWanted.push_back({it.name, it.width, it.height, vis.pixelWidth, vis.pixelHeight});
    }
    visible_.push_back(vis);
  }
  sprites_.prefetch(spritesWanted);
  labels_.prefetch(labelsWanted);
  return v;
}

void Renderer::prepare(int pw, int ph, const Layout& layout, const DrawList& list) {
  gather(pw, ph, layout, list);
}

void Renderer::draw(cairo_t* cr, int pw, int ph, const Layout& layout, const DrawList& list) {
  Viewport v = gather(pw, ph, layout, list);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, kBarColor[0], kBarColor[1], kBarColor[2]);
  cairo_paint(cr);
  // The layout's own ground, for scenes that leave parts of it bare.
  double x0 = std::round(v.x), y0 = std::round(v.y);
  cairo_rectangle(cr, x0, y0, std::round(v.x + v.width) - x0, std::round(v.y + v.height) - y0);
  cairo_clip(cr);
  art::setColor(cr, art::pal::kSkyBottom);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  scaleNow_.clear();
  for (const Visible& vis : visible_) {
    const DrawItem& it = *vis.item;
    switch (it.kind) {
      case ItemKind::Sprite:
        drawSprite(cr, it, vis);
        break;
      case ItemKind::Label:
        drawLabel(cr, it, vis.toDevice, v.scale);
        break;
      case ItemKind::Texture:
        drawTexture(cr, it, vis);
        break;
    }
    if (it.kind != ItemKind::Label) scaleNow_[it.id] = {vis.toDevice.xx, vis.toDevice.yy};
  }
  scaleBefore_.swap(scaleNow_);
  cairo_restore(cr);
  sprites_.endFrame();
  labels_.endFrame();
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
  const double iw = img->width(), ih = img->height(), w = it.width, h = it.height;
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

const Image* Renderer::texture(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second ? &it->second : nullptr;
  if (textures_.size() > 256) textures_.clear();
  Image img;
  std::string path = name;
  if (!path.empty() && path.front() != '/') path = platform::dataRoot() + "/" + path;
  int w = 0, h = 0;
  if (name.find("://") != std::string::npos || !name.ends_with(".png")) {
    eng::Log("picture \"" + name + "\" is neither a sprite nor a PNG file; not drawn");
  } else if (!pngSize(path, w, h) || w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    eng::Log("picture \"" + name + "\" is missing or not a usable PNG; not drawn");
  } else {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      img = Image(s);
    } else {
      cairo_surface_destroy(s);
      eng::Log("picture \"" + name + "\" could not be read; not drawn");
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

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
  bool snap = std::fabs(m.xy) < 1e-6 && std::fabs(m.yx) < 1e-6 && std::fabs(m.xx - 1) < 0.05 &&
              std::fabs(m.yy - 1) < 0.05;
  if (snap) {
    // Keep the centre where it was.
    double cx = m.x0 + m.xx * iw / 2, cy = m.y0 + m.yy * ih / 2;
    m = {1, 0, 0, 1, std::round(cx - iw / 2.0), std::round(cy - ih / 2.0)};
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

}  // namespace

void Renderer::drawWorld(cairo_t* cr, int pixelWidth, int pixelHeight, const eng::World& w) {
  collectDrawList(w, scratch_);
  draw(cr, pixelWidth, pixelHeight, layoutOf(w), scratch_);
}

void Renderer::draw(cairo_t* cr, int pw, int ph, const Layout& layout, const DrawList& list) {
  Viewport v = fitViewport(layout, pw, ph);
  sprites_.setPixelsPerUnit(v.scale);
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

  const Affine toDevice{v.scale, 0, 0, -v.scale, v.x + v.width / 2, v.y + v.height / 2};
  for (const DrawItem& it : list.items) {
    Affine m = it.toUI.then(toDevice);
    switch (it.kind) {
      case ItemKind::Sprite:
        drawSprite(cr, it, m);
        break;
      case ItemKind::Label:
        drawLabel(cr, it, m, v.scale);
        break;
      case ItemKind::Texture:
        drawTexture(cr, it, m);
        break;
    }
  }
  cairo_restore(cr);
  sprites_.endFrame();
  labels_.endFrame();
}

void Renderer::drawSprite(cairo_t* cr, const DrawItem& it, const Affine& toDevice) {
  const Image* img = sprites_.sprite(it.name, it.width, it.height, it.tint);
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

void Renderer::drawLabel(cairo_t* cr, const DrawItem& it, const Affine& toDevice, double ppu) {
  const double q = quantizeScale(it.textScale);
  LabelStyle st;
  st.fontPx = static_cast<int>(std::clamp<long>(std::lround(it.fontSize * ppu * q), 1, kMaxFontPx));
  st.color = it.tint;
  st.bold = it.bold;
  st.shadow = it.shadow;
  st.outline = it.outline;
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

void Renderer::drawTexture(cairo_t* cr, const DrawItem& it, const Affine& toDevice) {
  if (art::hasSprite(it.name)) {
    drawSprite(cr, it, toDevice);
    return;
  }
  const Image* img = texture(it.name);
  if (!img) return;
  const double iw = img->width(), ih = img->height(), w = it.width, h = it.height;
  Affine fromImage{w / iw, 0, 0, -h / ih, -w / 2, h / 2};
  // Photos keep their own colours; only the alpha applies.
  paintImage(cr, *img, fromImage.then(toDevice), it.tint.a, noClip);
}

}  // namespace render

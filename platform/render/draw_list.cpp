#include "platform/render/draw_list.h"

#include <cmath>
#include <cstring>

#include "engine/ui/widget.h"

namespace render {

Affine Affine::then(const Affine& o) const {
  return {o.xx * xx + o.xy * yx, o.yx * xx + o.yy * yx,        o.xx * xy + o.xy * yy,
          o.yx * xy + o.yy * yy, o.xx * x0 + o.xy * y0 + o.x0, o.yx * x0 + o.yy * y0 + o.y0};
}

namespace {

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void pod(const T& v) {
    bytes(&v, sizeof v);
  }
  void str(const std::string& s) {
    pod(s.size());
    bytes(s.data(), s.size());
  }
};

void hashItem(Hasher& hs, const DrawItem& it) {
  hs.pod(it.kind);
  const double m[6] = {it.toUI.xx, it.toUI.yx, it.toUI.xy, it.toUI.yy, it.toUI.x0, it.toUI.y0};
  hs.pod(m);
  hs.pod(it.width);
  hs.pod(it.height);
  const float c[4] = {it.tint.r, it.tint.g, it.tint.b, it.tint.a};
  hs.pod(c);
  hs.str(it.name);
  if (it.kind == ItemKind::Label) {
    hs.pod(it.fontSize);
    hs.pod(it.bold);
    hs.pod(it.shadow);
    hs.pod(it.align);
    const float o[4] = {it.outline.r, it.outline.g, it.outline.b, it.outline.a};
    hs.pod(o);
    hs.pod(it.textScale);
  } else {
    hs.pod(it.fill);
    hs.pod(it.fillAmount);
    hs.pod(it.invert);
  }
}

Affine localMap(const eng::GameObject& o) {
  double r = o.localRotation * M_PI / 180.0;
  double c = 1, s = 0;
  if (o.localRotation != 0) {
    c = std::cos(r);
    s = std::sin(r);
  }
  double sx = o.localScale.x, sy = o.localScale.y;
  return {c * sx, s * sx, -s * sy, c * sy, o.localPosition.x, o.localPosition.y};
}

FillKind fillKind(const std::string& d) {
  if (d == "vertical" || d == "Vertical") return FillKind::Vertical;
  if (d == "radial" || d == "Radial" || d == "radial360" || d == "Radial360") return FillKind::Radial;
  return FillKind::Horizontal;
}

Align alignOf(const std::string& a) {
  if (a == "left" || a == "Left") return Align::Left;
  if (a == "right" || a == "Right") return Align::Right;
  return Align::Center;
}

bool finite(const Affine& a) {
  return std::isfinite(a.xx) && std::isfinite(a.yx) && std::isfinite(a.xy) && std::isfinite(a.yy) &&
         std::isfinite(a.x0) && std::isfinite(a.y0);
}

float clamp01(float v) {
  return std::isfinite(v) ? std::fmin(1.f, std::fmax(0.f, v)) : 0.f;
}

struct Walker {
  DrawList& out;
  Hasher hs;

  void walk(const eng::GameObject& o, const Affine& parent, float parentAlpha) {
    if (!o.activeSelf() || o.destroyPending()) return;
    Affine m = localMap(o).then(parent);
    if (!finite(m)) return;
    float alpha = parentAlpha;
    bool first = true;
    uint64_t n = 0;
    for (auto& comp : o.components()) {
      ++n;
      auto* wdg = dynamic_cast<const eng::UIWidget*>(comp.get());
      if (!wdg) continue;
      float a = parentAlpha * clamp01(wdg->color.a);
      // The object's first widget fades everything below it.
      if (first) alpha = a;
      first = false;
      if (wdg->enabled) add(*wdg, m, a, o.id() << 8 | (n & 0xFF));
    }
    if (alpha <= 0) return;
    for (auto& ch : o.children()) walk(*ch, m, alpha);
  }

  void add(const eng::UIWidget& wdg, const Affine& m, float a, uint64_t id) {
    if (a <= 0 || wdg.width <= 0 || wdg.height <= 0 || std::fabs(m.det()) < 1e-12) return;
    DrawItem it;
    it.id = id;
    it.toUI = m;
    it.width = wdg.width;
    it.height = wdg.height;
    it.tint = {clamp01(wdg.color.r), clamp01(wdg.color.g), clamp01(wdg.color.b), a};
    if (auto* s = dynamic_cast<const eng::UISprite*>(&wdg)) {
      if (s->spriteName.empty()) return;
      it.kind = ItemKind::Sprite;
      it.name = s->spriteName;
      it.fill = fillKind(s->fillDirection);
      it.fillAmount = clamp01(s->fillAmount);
      if (it.fillAmount <= 0) return;
      it.invert = s->invert;
    } else if (auto* l = dynamic_cast<const eng::UILabel*>(&wdg)) {
      if (l->text.empty() || l->fontSize <= 0) return;
      it.kind = ItemKind::Label;
      it.name = l->text;
      it.fontSize = l->fontSize;
      it.bold = l->bold;
      it.shadow = l->shadow;
      it.align = alignOf(l->align);
      it.outline = {clamp01(l->outline.r), clamp01(l->outline.g), clamp01(l->outline.b),
                    clamp01(l->outline.a)};
      it.textScale = std::sqrt(std::fabs(m.det()));
    } else if (auto* t = dynamic_cast<const eng::UITexture*>(&wdg)) {
      if (t->texture.empty()) return;
      it.kind = ItemKind::Texture;
      it.name = t->texture;
    } else {
      return;
    }
    hashItem(hs, it);
    out.items.push_back(std::move(it));
  }
};

}  // namespace

void collectDrawList(const eng::World& w, DrawList& out) {
  out.items.clear();
  Walker wk{out, {}};
  for (auto& r : w.roots()) wk.walk(*r, Affine{}, 1.f);
  out.hash = wk.hs.h;
}

}  // namespace render

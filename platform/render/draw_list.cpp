/*
 * Flattens the scene tree into draw items and hashes them. collectDrawList() runs one Walker over
 * all the roots; walk() carries the combined map and alpha down the tree, and add() filters each
 * widget and fills an entry. Each item's signature is fed into the list's hash in drawing order,
 * so a change of order counts as well as a change of looks.
 */
#include "platform/render/draw_list.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/ui/widget.h"

namespace render {

// This is the matrix product with `o` on the left, so order matters: a shift by 10 followed by a
// scale of 2 gives x0 = 20, while the scale followed by the shift gives 10.
Affine Affine::then(const Affine& o) const {
  return {o.xx * xx + o.xy * yx, o.yx * xx + o.yy * yx,        o.xx * xy + o.xy * yy,
          o.yx * xy + o.yy * yy, o.xx * x0 + o.xy * y0 + o.x0, o.yx * x0 + o.yy * y0 + o.y0};
}

namespace {

// A fast word-at-a-time hash; it only has to notice changes, not resist attacks.
struct Hasher {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  void word(uint64_t w) {
    h ^= w * 0xC2B2AE3D27D4EB4Full;
    h = ((h << 31) | (h >> 33)) * 0x9E3779B185EBCA87ull;
  }
  void num(double v) {
    uint64_t w;
    // The bits are hashed, not the value, so 0.0 and -0.0 count as different.
    std::memcpy(&w, &v, sizeof w);
    word(w);
  }
  void pair(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    word(uint64_t(x) | uint64_t(y) << 32);
  }
  void str(const std::string& s) {
    // The length goes in first, so "ab" then "c" differs from "a" then "bc", and the zero padding
    // of the tail cannot be mistaken for text.
    word(s.size());
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      word(w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    word(tail);
  }
};

// The id is not hashed: the signature covers looks only, and two widgets that look alike may share
// one.
void hashItem(Hasher& hs, const DrawItem& it) {
  hs.word(static_cast<uint64_t>(it.kind) | static_cast<uint64_t>(static_cast<uint32_t>(it.width)) << 8 |
          static_cast<uint64_t>(static_cast<uint32_t>(it.height)) << 36);
  for (double v : {it.toUI.xx, it.toUI.yx, it.toUI.xy, it.toUI.yy, it.toUI.x0, it.toUI.y0}) hs.num(v);
  hs.pair(it.tint.r, it.tint.g);
  hs.pair(it.tint.b, it.tint.a);
  hs.str(it.name);
  if (it.kind == ItemKind::Label) {
    hs.word(static_cast<uint64_t>(static_cast<uint32_t>(it.fontSize)) | uint64_t(it.bold) << 32 |
            uint64_t(it.shadow) << 33 | uint64_t(it.align) << 34);
    hs.pair(it.outline.r, it.outline.g);
    hs.pair(it.outline.b, it.outline.a);
    hs.num(it.textScale);
  } else {
    hs.word(uint64_t(it.fill) | uint64_t(it.invert) << 8);
    hs.num(it.fillAmount);
  }
}

// Scales first, then rotates, then moves. With scale 2 and a rotation of 90 degrees the local
// point (1, 0) lands 2 units above the object's position.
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
  // NaN and both infinities become 0, so a widget with a broken alpha is left out instead of drawn
  // opaque.
  return std::isfinite(v) ? std::fmin(1.f, std::fmax(0.f, v)) : 0.f;
}

enum class WidgetKind : uint8_t { None, Sprite, Label, Texture, Other };

// What kind of widget a component type is, worked out once per type.
WidgetKind widgetKind(const eng::Component& c) {
  // Keyed by the type's address, so the casts below run once per type; each thread has its own
  // table and needs no lock.
  thread_local std::unordered_map<const eng::TypeInfo*, WidgetKind> kinds;
  const eng::TypeInfo* t = &c.typeInfo();
  auto it = kinds.find(t);
  if (it != kinds.end()) return it->second;
  WidgetKind k = WidgetKind::None;
  // The specific types are tested before UIWidget because they derive from it; the other way round
  // each of them would come out as Other.
  if (dynamic_cast<const eng::UISprite*>(&c))
    k = WidgetKind::Sprite;
  else if (dynamic_cast<const eng::UILabel*>(&c))
    k = WidgetKind::Label;
  else if (dynamic_cast<const eng::UITexture*>(&c))
    k = WidgetKind::Texture;
  else if (dynamic_cast<const eng::UIWidget*>(&c))
    k = WidgetKind::Other;
  kinds.emplace(t, k);
  return k;
}

struct Walker {
  DrawList& out;
  Hasher hs;
  size_t n = 0;  // items filled; the list's entries are reused so their strings keep their buffers

  DrawItem& claim() {
    if (n == out.items.size()) out.items.emplace_back();
    return out.items[n++];
  }

  void walk(const eng::GameObject& o, const Affine& parent, float parentAlpha) {
    // Returning here drops the whole subtree, not just this object.
    if (!o.activeSelf() || o.destroyPending()) return;
    Affine m = localMap(o).then(parent);
    // A NaN or infinite map would spread to all the children, so the subtree ends here.
    if (!finite(m)) return;
    float alpha = parentAlpha;
    bool first = true;
    uint64_t index = 0;
    for (auto& comp : o.components()) {
      // Counts every component, widget or not, so a widget's id does not depend on what the others
      // are: the second component of object 5 gets 5 * 256 + 2 = 1282.
      ++index;
      WidgetKind k = widgetKind(*comp);
      if (k == WidgetKind::None) continue;
      auto& wdg = static_cast<const eng::UIWidget&>(*comp);
      // Each widget here starts from the parent's alpha, not from its sibling's: a parent at 0.5
      // and a widget at 0.8 give 0.4.
      float a = parentAlpha * clamp01(wdg.color.a);
      // The object's first widget fades everything below it.
      if (first) alpha = a;
      first = false;
      // Tested only after alpha is set, so a disabled first widget still fades the children.
      if (wdg.enabled) add(k, wdg, m, a, o.id() << 8 | (index & 0xFF));
    }
    if (alpha <= 0) return;
    for (auto& ch : o.children()) walk(*ch, m, alpha);
  }

  void add(WidgetKind k, const eng::UIWidget& wdg, const Affine& m, float a, uint64_t id) {
    if (a <= 0 || wdg.width <= 0 || wdg.height <= 0 || std::fabs(m.det()) < 1e-12) return;
    const eng::UISprite* s = nullptr;
    const eng::UILabel* l = nullptr;
    const eng::UITexture* t = nullptr;
    if (k == WidgetKind::Sprite) {
      // The static casts rely on `k` coming from widgetKind(), which has checked the type.
      s = static_cast<const eng::UISprite*>(&wdg);
      if (s->spriteName.empty() || clamp01(s->fillAmount) <= 0) return;
    } else if (k == WidgetKind::Label) {
      l = static_cast<const eng::UILabel*>(&wdg);
      if (l->text.empty() || l->fontSize <= 0) return;
    } else if (k == WidgetKind::Texture) {
      t = static_cast<const eng::UITexture*>(&wdg);
      if (t->texture.empty()) return;
    } else {
      return;
    }
    // All refusals come before this claim, because a claimed entry counts towards the final list.
    DrawItem& it = claim();
    it.id = id;
    // A widget pinned by its left or right edge sits half its width over from the object.
    double shift = wdg.pivot == "left" ? wdg.width / 2.0 : wdg.pivot == "right" ? -wdg.width / 2.0 : 0.0;
    // The shift is made in local space, before `m`, so it turns and scales with the widget: width
    // 100 pinned left shifts by 50, or by 100 on screen under a scale of 2.
    it.toUI = shift == 0 ? m : Affine{1, 0, 0, 1, shift, 0}.then(m);
    it.width = wdg.width;
    it.height = wdg.height;
    it.tint = {clamp01(wdg.color.r), clamp01(wdg.color.g), clamp01(wdg.color.b), a};
    if (s) {
      it.kind = ItemKind::Sprite;
      it.name.assign(s->spriteName);
      it.fill = fillKind(s->fillDirection);
      it.fillAmount = clamp01(s->fillAmount);
      it.invert = s->invert;
    } else if (l) {
      it.kind = ItemKind::Label;
      it.name.assign(l->text);
      it.fontSize = l->fontSize;
      it.bold = l->bold;
      it.shadow = l->shadow;
      it.align = alignOf(l->align);
      it.outline = {clamp01(l->outline.r), clamp01(l->outline.g), clamp01(l->outline.b),
                    clamp01(l->outline.a)};
      // The determinant is the change in area, so its root is a mean scale: 2 by 2 gives 2, and 2
      // by 0.5 gives 1.
      it.textScale = std::sqrt(std::fabs(m.det()));
    } else {
      it.kind = ItemKind::Texture;
      it.name.assign(t->texture);
    }
    Hasher one;
    hashItem(one, it);
    it.sig = one.h;
    hs.word(it.sig);
  }
};

}  // namespace

void collectDrawList(const eng::World& w, DrawList& out) {
  Walker wk{out, {}};
  for (auto& r : w.roots()) wk.walk(*r, Affine{}, 1.f);
  // Cuts off entries left over from a longer earlier list; until here the vector may hold more
  // than `n` items.
  out.items.resize(wk.n);
  out.hash = wk.hs.h;
}

}  // namespace render

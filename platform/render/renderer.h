#pragma once
// Draws what the world shows into a Cairo picture: the layout letterboxed into the picture, every
// sprite, label and picture widget of the draw list in order, at the picture's pixel scale.
#include <cairo.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "art/sprite_catalog.h"
#include "platform/render/draw_list.h"
#include "platform/render/label_cache.h"
#include "platform/render/layout.h"
#include "platform/render/sprite_store.h"

namespace render {

// Bounds on the picture, in pixels from its top-left corner.
struct Box {
  double x0, y0, x1, y1;
};

// A rectangle of the picture in whole pixels from its top-left corner.
struct PixelRect {
  int x, y, width, height;
};

class Renderer {
 public:
  // Draws a collected list (collect it right before: it holds the frame's names and texts) and
  // returns the rectangles of the picture it changed. With `partial`, when the picture still holds
  // the last frame this renderer drew into it, only what differs from that frame is redrawn (none
  // when nothing visible changed); otherwise the whole picture.
  std::vector<PixelRect> draw(cairo_t* cr, int pixelWidth, int pixelHeight, const Layout& layout,
                              const DrawList& list, bool partial = false);
  // Draws ahead, several at once, the pictures the list will need (a new screen's worth), so that
  // draw() itself is quick. May run on another thread while nothing else uses this renderer.
  void prepare(int pixelWidth, int pixelHeight, const Layout& layout, const DrawList& list);
  // Collects and draws the world in one go.
  void drawWorld(cairo_t* cr, int pixelWidth, int pixelHeight, const eng::World& w);

  SpriteStore& sprites() { return sprites_; }
  LabelCache& labels() { return labels_; }
  const SpriteStore& sprites() const { return sprites_; }
  const LabelCache& labels() const { return labels_; }

 private:
  struct Visible {
    const DrawItem* item;
    Affine toDevice;
    int pixelWidth, pixelHeight;  // the picture's size; 0 for the sprite store's usual one
    Box box;
    uint64_t sig;
    const art::SolidColor* solid = nullptr;  // a flat-coloured sprite, filled without a picture
  };
  struct Drawn {
    uint64_t sig;
    Box box;
  };
  // What changed since the last frame, as boxes; false when the whole picture must be redrawn.
  bool changedSince(const Viewport& v, int pw, int ph, std::vector<PixelRect>& out) const;
  Viewport gather(int pixelWidth, int pixelHeight, const Layout& layout, const DrawList& list);
  // An opaque sprite, square to the screen, over all of the viewport.
  bool coversViewport(const DrawItem& it, const Affine& toDevice, const Box& box, const Viewport& v);
  void pictureSize(const DrawItem& it, const Affine& toDevice, double pixelsPerUnit, int& pw, int& ph) const;
  void drawSprite(cairo_t* cr, const DrawItem& it, const Visible& vis);
  void drawLabel(cairo_t* cr, const DrawItem& it, const Affine& toDevice, double pixelsPerUnit);
  void drawTexture(cairo_t* cr, const DrawItem& it, const Visible& vis);
  const Image* texture(const std::string& name);
  static LabelStyle labelStyle(const DrawItem& it, double pixelsPerUnit);

  SpriteStore sprites_;
  LabelCache labels_;
  double labelScale_ = 0;  // the scale the label pictures are drawn for
  DrawList scratch_;
  std::vector<Visible> visible_;
  // The last frame drawn: its items in order, and the picture's size.
  std::vector<Drawn> lastFrame_;
  Viewport lastView_;
  int lastPw_ = 0, lastPh_ = 0;
  // Each widget's scale on screen when last drawn, by id.
  std::unordered_map<uint64_t, std::pair<double, double>> scaleBefore_, scaleNow_;
  std::unordered_map<std::string, Image> textures_;  // empty image: could not be loaded
  std::unordered_map<std::string, std::optional<art::SolidColor>> solids_;
  std::unordered_map<std::string, bool> opaque_;
  const art::SolidColor* solidOf(const std::string& name);
  void fillSolid(cairo_t* cr, const DrawItem& it, const Visible& vis);
};

// The colour of the bars beside the layout.
constexpr double kBarColor[3] = {0.02, 0.027, 0.06};

}  // namespace render

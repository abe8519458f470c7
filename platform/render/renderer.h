#pragma once
// Draws what the world shows into a Cairo picture: the layout letterboxed into the picture, every
// sprite, label and picture widget of the draw list in order, at the picture's pixel scale.
#include <cairo.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/draw_list.h"
#include "platform/render/label_cache.h"
#include "platform/render/layout.h"
#include "platform/render/sprite_store.h"

namespace render {

class Renderer {
 public:
  // Draws a collected list (collect it right before: it holds the frame's names and texts).
  void draw(cairo_t* cr, int pixelWidth, int pixelHeight, const Layout& layout, const DrawList& list);
  // Collects and draws the world in one go.
  void drawWorld(cairo_t* cr, int pixelWidth, int pixelHeight, const eng::World& w);

  SpriteStore& sprites() { return sprites_; }
  LabelCache& labels() { return labels_; }

 private:
  void drawSprite(cairo_t* cr, const DrawItem& it, const Affine& toDevice);
  void drawLabel(cairo_t* cr, const DrawItem& it, const Affine& toDevice, double pixelsPerUnit);
  void drawTexture(cairo_t* cr, const DrawItem& it, const Affine& toDevice);
  const Image* texture(const std::string& name);

  SpriteStore sprites_;
  LabelCache labels_;
  DrawList scratch_;
  std::unordered_map<std::string, Image> textures_;  // empty image: could not be loaded
};

// The colour of the bars beside the layout.
constexpr double kBarColor[3] = {0.02, 0.027, 0.06};

}  // namespace render

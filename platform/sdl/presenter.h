#pragma once
// Puts drawn frames on the window. Where the window's pixels match its coordinates (X11), Cairo draws
// straight into the window's own surface and SDL copies it to the screen; on high-density screens a
// streaming texture at the full pixel size is drawn by SDL's renderer instead.
#include <SDL.h>
#include <cairo.h>

#include <string>

#include <vector>

#include "platform/render/image.h"
#include "platform/render/renderer.h"

namespace platform {

class Presenter {
 public:
  explicit Presenter(SDL_Window* w);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // The drawable's size in pixels, as the window really is (asked again by refreshSize), and pixels
  // per window coordinate.
  void pixelSize(int& w, int& h) const;
  void refreshSize();
  // A window manager runs (one that carries out a full-screen request); true when it cannot be told.
  bool windowManaged() const;
  double pixelsPerPoint() const;
  // The picture to draw the next frame into (the drawable's size); null when there is none.
  cairo_surface_t* begin();
  // Whether that picture is new since the last frame (it does not hold the last frame).
  bool fresh() const { return fresh_; }
  // Shows the frame; only the given rectangles changed since the last one.
  void present(const std::vector<render::PixelRect>& changed);
  // Writes the last presented frame to a PNG.
  bool writePng(const std::string& path) const;

 private:
  bool useRenderer();
  SDL_Window* win_;
  SDL_Renderer* ren_ = nullptr;
  SDL_Texture* tex_ = nullptr;
  int texW_ = 0, texH_ = 0;
  render::Image own_;  // frames drawn apart from the window (renderer path, unusual pixel formats)
  cairo_surface_t* view_ = nullptr;  // the window surface's pixels as seen by Cairo
  SDL_Surface* viewOf_ = nullptr;
  void* viewPixels_ = nullptr;
  cairo_surface_t* last_ = nullptr;
  bool triedRenderer_ = false;
  bool fresh_ = true;
  bool noSurface_ = false;
  int realW_ = 0, realH_ = 0;  // 0: not known apart from SDL's own size
};

}  // namespace platform

/*
 * Hands out a Cairo picture from begin() and shows it with present(). Three routes lead to the
 * window: a view over the window surface's own pixels, a separate picture converted into an
 * unusual surface format, or a separate picture uploaded to a renderer texture. last_ remembers
 * the picture begin() chose, and present() and writePng() read it without owning it. When begin()
 * sets fresh_, the picture lacks the last frame and must be drawn whole.
 */
#include "platform/sdl/presenter.h"

#include <cstdlib>
#include <cstring>

#ifdef QUARROW_HAS_X11
#include <SDL_syswm.h>
#endif

#include "engine/log.h"

namespace platform {

Presenter::Presenter(SDL_Window* w) : win_(w) {}

Presenter::~Presenter() {
  // Destroying the view leaves the window surface's pixels alone, as Cairo does not own them.
  if (view_) cairo_surface_destroy(view_);
  if (tex_) SDL_DestroyTexture(tex_);
  if (ren_) SDL_DestroyRenderer(ren_);
}

void Presenter::pixelSize(int& w, int& h) const {
  SDL_GetWindowSizeInPixels(win_, &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(win_, &w, &h);
  // The X server's word wins over SDL's where they differ (a full-screen request no window manager
  // carried out leaves SDL with a size the window never took).
  if (realW_ > 0 && realH_ > 0) {
    w = realW_;
    h = realH_;
  }
}

bool Presenter::windowManaged() const {
#ifdef QUARROW_HAS_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win_, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  // True means the atom is not created: if it does not exist, no client has ever named the
  // property, so no window manager has announced itself.
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, left = 0;
  unsigned char* data = nullptr;
  // Only the property's presence on the root window counts, so one 32-bit unit is read and its
  // value ignored.
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                                        &format, &n, &left, &data) == Success &&
                     n > 0;
  if (data) XFree(data);
  return found;
#else
  return true;
#endif
}

void Presenter::refreshSize() {
  realW_ = realH_ = 0;
#ifdef QUARROW_HAS_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(win_, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes a;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) && a.width > 0 &&
        a.height > 0) {
      realW_ = a.width;
      realH_ = a.height;
    }
  }
#endif
}

// A window 540 wide with 1080 pixels gives 2.0. Where X reports 540 but SDL believes 1920, the
// result is about 0.28.
double Presenter::pixelsPerPoint() const {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  pixelSize(pw, ph);
  SDL_GetWindowSize(win_, &ww, &wh);
  return ww > 0 ? static_cast<double>(pw) / ww : 1.0;
}

bool Presenter::useRenderer() {
  if (ren_) return true;
  if (triedRenderer_) return false;
  const char* force = std::getenv("QUARROW_PRESENT");  // "renderer" or "surface", for testing both
  bool want = pixelsPerPoint() > 1.01 || noSurface_;
  if (force && std::strcmp(force, "renderer") == 0) want = true;
  if (force && std::strcmp(force, "surface") == 0) want = false;
  if (!want) return false;
  // Set only once a renderer is wanted: a failed creation is not repeated each frame, while a
  // window later moved to a denser screen can still get one.
  triedRenderer_ = true;
  ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!ren_) ren_ = SDL_CreateRenderer(win_, -1, 0);
  if (!ren_) eng::Log(std::string("no renderer, drawing at window size: ") + SDL_GetError());
  return ren_ != nullptr;
}

cairo_surface_t* Presenter::begin() {
  fresh_ = false;
  int pw = 0, ph = 0;
  pixelSize(pw, ph);
  if (pw <= 0 || ph <= 0) return nullptr;
  if (useRenderer()) {
    SDL_GetRendererOutputSize(ren_, &pw, &ph);
    if (!tex_ || texW_ != pw || texH_ != ph) {
      if (tex_) SDL_DestroyTexture(tex_);
      tex_ = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
      texW_ = pw;
      texH_ = ph;
      // own_ keeps the last frame between draws, so the caller can repaint only parts of it; a new
      // one is blank, hence fresh_.
      own_ = render::Image::blank(pw, ph);
      fresh_ = true;
    }
    last_ = own_.surface();
    return tex_ ? last_ : nullptr;
  }
  SDL_Surface* s = SDL_GetWindowSurface(win_);
  if (!s) {
    // No surface of its own on this video driver (Wayland, say): SDL's renderer then.
    if (noSurface_) return nullptr;
    noSurface_ = true;
    eng::Log(std::string("no window surface, using SDL's renderer: ") + SDL_GetError());
    // Recurses once at most: noSurface_ now asks for the renderer, and if that route is not taken
    // the check above returns null.
    return begin();
  }
  bool direct =
      (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888) &&
      !SDL_MUSTLOCK(s);
  if (direct) {
    // SDL can replace the surface or its pixels on a resize, and a new one may reuse the old
    // address, so pointer, pixels and size are all compared.
    if (!view_ || viewOf_ != s || viewPixels_ != s->pixels || cairo_image_surface_get_width(view_) != s->w ||
        cairo_image_surface_get_height(view_) != s->h) {
      if (view_) cairo_surface_destroy(view_);
      view_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(s->pixels), CAIRO_FORMAT_RGB24,
                                                  s->w, s->h, s->pitch);
      viewOf_ = s;
      viewPixels_ = s->pixels;
      fresh_ = true;
    }
    last_ = view_;
    return view_;
  }
  if (own_.width() != s->w || own_.height() != s->h) {
    own_ = render::Image::blank(s->w, s->h);
    fresh_ = true;
  }
  last_ = own_.surface();
  return last_;
}

void Presenter::present(const std::vector<render::PixelRect>& changed) {
  if (!last_) return;
  // Cairo may still hold drawing back, and the pixels are read directly below.
  cairo_surface_flush(last_);
  if (ren_ && tex_) {
    // The whole texture is uploaded and drawn, whatever changed lists, since the back buffer's
    // content is undefined after a present.
    SDL_UpdateTexture(tex_, nullptr, cairo_image_surface_get_data(last_),
                      cairo_image_surface_get_stride(last_));
    SDL_RenderClear(ren_);
    SDL_RenderCopy(ren_, tex_, nullptr, nullptr);
    SDL_RenderPresent(ren_);
    return;
  }
  SDL_Surface* s = SDL_GetWindowSurface(win_);
  if (!s) return;
  if (last_ != view_) {
    // An unusual window format: convert the frame into it.
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    SDL_ConvertPixels(own_.width(), own_.height(), SDL_PIXELFORMAT_ARGB8888,
                      cairo_image_surface_get_data(last_), cairo_image_surface_get_stride(last_),
                      s->format->format, s->pixels, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
  std::vector<SDL_Rect> rects;
  for (const render::PixelRect& r : changed) rects.push_back({r.x, r.y, r.width, r.height});
  // An empty list updates the whole window.
  if (rects.empty())
    SDL_UpdateWindowSurface(win_);
  else
    SDL_UpdateWindowSurfaceRects(win_, rects.data(), static_cast<int>(rects.size()));
}

bool Presenter::writePng(const std::string& path) const {
  if (!last_) return false;
  return cairo_surface_write_to_png(last_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform

/*
 * Draws a catalog sprite with Cairo, converts its pixels to SDL's format and sets the result as
 * the window's icon. SDL keeps its own copy, so both surfaces are freed here; if the SDL surface
 * cannot be made, the icon is left alone.
 */
#include "platform/sdl/window_icon.h"

#include <cairo.h>

#include "art/sprite_catalog.h"

namespace platform {

void setWindowIcon(SDL_Window* w) {
  constexpr int kSize = 64;
  cairo_surface_t* cs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(cs);
  art::drawSprite(cr, "quarrow", kSize, kSize);
  cairo_destroy(cr);
  // Pending drawing must be finished before the pixels are read directly.
  cairo_surface_flush(cs);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon) {
    // Cairo keeps colours premultiplied by alpha; the icon wants them straight.
    const unsigned char* src = cairo_image_surface_get_data(cs);
    const int sstride = cairo_image_surface_get_stride(cs);
    for (int y = 0; y < kSize; ++y) {
      auto* sp = reinterpret_cast<const uint32_t*>(src + y * sstride);
      auto* dp = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
      for (int x = 0; x < kSize; ++x) {
        uint32_t p = sp[x], a = p >> 24;
        // A channel of 64 under alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 would divide by
        // zero, so it gives 0.
        auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, c * 255 / a) : 0; };
        dp[x] = (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
      }
    }
    SDL_SetWindowIcon(w, icon);
    SDL_FreeSurface(icon);
  }
  cairo_surface_destroy(cs);
}

}  // namespace platform

#include "platform/render/image.h"

#include <cstring>

namespace render {

Image Image::blank(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return {};
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  return Image(s);
}

Image Image::tinted(uint8_t r, uint8_t g, uint8_t b) const {
  if (!s_) return {};
  const cairo_format_t fmt = cairo_image_surface_get_format(s_);
  Image out(cairo_image_surface_create(fmt, width(), height()));
  if (cairo_surface_status(out.s_) != CAIRO_STATUS_SUCCESS) return {};
  cairo_surface_flush(s_);
  const int w = width(), h = height();
  const int sstride = cairo_image_surface_get_stride(s_), dstride = cairo_image_surface_get_stride(out.s_);
  const unsigned char* src = cairo_image_surface_get_data(s_);
  unsigned char* dst = cairo_image_surface_get_data(out.s_);
  // Premultiplied channels stay valid when scaled down, so the tint is a plain multiply.
  for (int y = 0; y < h; ++y) {
    auto* sp = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * sstride);
    auto* dp = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = sp[x];
      uint32_t pr = ((p >> 16) & 0xFF) * r / 255, pg = ((p >> 8) & 0xFF) * g / 255, pb = (p & 0xFF) * b / 255;
      dp[x] = (fmt == CAIRO_FORMAT_RGB24 ? 0xFF000000u : p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
    }
  }
  cairo_surface_mark_dirty(out.s_);
  return out;
}

Image Image::opaqueCopy() const {
  if (!s_ || cairo_image_surface_get_format(s_) != CAIRO_FORMAT_ARGB32) return {};
  cairo_surface_flush(s_);
  const int w = width(), h = height(), stride = cairo_image_surface_get_stride(s_);
  const unsigned char* src = cairo_image_surface_get_data(s_);
  for (int y = 0; y < h; ++y) {
    auto* p = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((p[x] >> 24) != 0xFF) return {};
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return {};
  }
  const int dstride = cairo_image_surface_get_stride(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y)
    std::memcpy(dst + static_cast<size_t>(y) * dstride, src + static_cast<size_t>(y) * stride,
                static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(s);
  return Image(s);
}

}  // namespace render

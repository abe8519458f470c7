/*
 * Makes the Cairo surfaces that an Image owns: a blank ARGB32 one, a tinted copy, and an RGB24
 * view of a picture without transparent pixels. Failure comes back as an empty Image, so callers
 * test the result before touching its surface. A tinted copy has pixels of its own, while an
 * opaque view shares the source's. Both carry the cut fields over, because their columns are the
 * same as the source's.
 */
#include "platform/render/image.h"

#include <cstdint>

namespace render {

Image Image::blank(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return {};
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface, not a null pointer, and that one is destroyed
  // like any other.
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
  // Drawing still pending in Cairo has to reach the memory before it is read directly.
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
      // The division rounds down: a channel of 200 under a tint of 128 gives 200 * 128 / 255 =
      // 100.
      uint32_t pr = ((p >> 16) & 0xFF) * r / 255, pg = ((p >> 8) & 0xFF) * g / 255, pb = (p & 0xFF) * b / 255;
      dp[x] = (fmt == CAIRO_FORMAT_RGB24 ? 0xFF000000u : p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
    }
  }
  cairo_surface_mark_dirty(out.s_);
  out.fullWidth_ = fullWidth_;
  out.cutLeft_ = cutLeft_;
  return out;
}

Image Image::asOpaque() const {
  if (!s_ || cairo_image_surface_get_format(s_) != CAIRO_FORMAT_ARGB32) return {};
  cairo_surface_flush(s_);
  const int w = width(), h = height(), stride = cairo_image_surface_get_stride(s_);
  unsigned char* data = cairo_image_surface_get_data(s_);
  for (int y = 0; y < h; ++y) {
    auto* p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((p[x] >> 24) != 0xFF) return {};
  }
  // The same pixels read as RGB24 (whose top byte goes unread): no second copy of a picture that
  // may be a whole window's size. The view keeps the picture that owns them.
  cairo_surface_t* view = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, w, h, stride);
  if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(view);
    return {};
  }
  static const cairo_user_data_key_t kOwner{};
  auto release = [](void* owner) { cairo_surface_destroy(static_cast<cairo_surface_t*>(owner)); };
  // The view takes a reference on the source surface and drops it when destroyed, so it may
  // outlive this Image. If attaching fails, Cairo does not run the release function, and the
  // reference is dropped by hand.
  if (cairo_surface_set_user_data(view, &kOwner, cairo_surface_reference(s_), release) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s_);  // the reference taken for the view
    cairo_surface_destroy(view);
    return {};
  }
  Image out(view);
  out.fullWidth_ = fullWidth_;
  out.cutLeft_ = cutLeft_;
  return out;
}

}  // namespace render

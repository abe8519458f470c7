#pragma once
// A Cairo image surface (premultiplied ARGB32) owned by one holder.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace render {

class Image {
 public:
  Image() = default;
  explicit Image(cairo_surface_t* s) : s_(s) {}
  // A blank picture; empty when the size is not drawable.
  static Image blank(int width, int height);
  // A tinted copy: every colour channel multiplied by the tint's (alpha kept).
  Image tinted(uint8_t r, uint8_t g, uint8_t b) const;
  // For a picture without any transparent pixel, the same picture in Cairo's RGB24 format, which
  // paints as a plain copy (its pixels shared, not copied); otherwise an empty image.
  Image asOpaque() const;
  ~Image() { reset(); }
  Image(Image&& o) noexcept
      : s_(std::exchange(o.s_, nullptr)), fullWidth_(o.fullWidth_), cutLeft_(o.cutLeft_) {}
  Image& operator=(Image&& o) noexcept {
    if (this != &o) {
      reset();
      s_ = std::exchange(o.s_, nullptr);
      fullWidth_ = o.fullWidth_;
      cutLeft_ = o.cutLeft_;
    }
    return *this;
  }

  // A cut picture: of a picture fullWidth() pixels wide whose columns from cutLeft() to
  // fullWidth() - cutRight() are all alike, only the two ends and that one column are kept
  // (cutLeft() + 1 + cutRight() pixels wide). Not cut: fullWidth() is width().
  void setCut(int fullWidth, int left) {
    fullWidth_ = fullWidth;
    cutLeft_ = left;
  }
  bool cut() const { return fullWidth_ > 0; }
  int fullWidth() const { return cut() ? fullWidth_ : width(); }
  int cutLeft() const { return cutLeft_; }
  int cutRight() const { return width() - cutLeft_ - 1; }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  cairo_surface_t* surface() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }
  int width() const { return s_ ? cairo_image_surface_get_width(s_) : 0; }
  int height() const { return s_ ? cairo_image_surface_get_height(s_) : 0; }
  size_t bytes() const { return s_ ? static_cast<size_t>(cairo_image_surface_get_stride(s_)) * height() : 0; }
  void reset() {
    if (s_) cairo_surface_destroy(s_);
    s_ = nullptr;
    fullWidth_ = cutLeft_ = 0;
  }

 private:
  cairo_surface_t* s_ = nullptr;
  int fullWidth_ = 0, cutLeft_ = 0;
};

// The largest side a cached picture may have; bigger widgets are drawn from a smaller picture.
constexpr int kMaxImageSide = 4096;

}  // namespace render

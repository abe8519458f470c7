#pragma once
// Labels as pictures: each text is drawn once per size, colour and style and kept while it shows.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "platform/render/image.h"

namespace render {

struct LabelStyle {
  int fontPx = 32;               // font size in pixels of the picture
  eng::Color color{1, 1, 1, 1};  // alpha ignored: the painter fades
  bool bold = true;
  bool shadow = true;
  eng::Color outline{0, 0, 0, 0};  // alpha 0: none
};

class LabelCache {
 public:
  // The text's picture, tight around its ink; null for empty text. Valid until endFrame().
  const Image* label(const std::string& text, const LabelStyle& s);
  // Draws several missing labels at once (a new screen's worth).
  void prefetch(const std::vector<std::pair<std::string, LabelStyle>>& wanted);
  void endFrame();
  // The screen's scale changed: texts are drawn at new sizes, so the old pictures go at once.
  void clear();
  // The pictures held, by key, to keep in a file; and the same put back.
  std::vector<std::pair<std::string, const Image*>> saved() const;
  void restore(std::vector<std::pair<std::string, Image>> pictures);
  size_t cachedBytes() const { return bytes_; }

 private:
  struct Entry {
    Image image;
    uint64_t lastUse = 0;
  };
  static std::string keyOf(const std::string& shown, const LabelStyle& s);
  std::unordered_map<std::string, Entry> cache_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
};

// Longest text drawn, in bytes; the rest is cut so a hostile string cannot stall a frame.
constexpr size_t kMaxLabelBytes = 4000;
// Largest font size in pixels drawn.
constexpr int kMaxFontPx = 512;

}  // namespace render

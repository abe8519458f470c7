#pragma once
// Pictures the game makes at run time (a saved game's cover), kept in memory under a name that a
// picture widget (UITexture) can show. Names start with "mem:"; a name is never reused for other
// pixels, so whoever caches a drawn picture by name stays right.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 24-bit RGB, rows top first
  std::string png;           // or, for a picture from the web, its PNG bytes, decoded by the drawing
};

// Keeps the pixels and returns a fresh name for them ("mem:" + stem + "#" + a number); the oldest
// pictures are let go beyond a few dozen. An empty name when the pixels do not match the size.
std::string putPicture(const std::string& stem, Picture p);
// Keeps a PNG picture's bytes as they came (the drawing decodes them); an empty name unless they
// start as a PNG of at most kMaxPictureSide on either side.
std::string putPng(const std::string& stem, std::string pngBytes);
constexpr int kMaxPictureSide = 4096;
// The picture of that name, or null.
std::shared_ptr<const Picture> findPicture(const std::string& name);

}  // namespace eng

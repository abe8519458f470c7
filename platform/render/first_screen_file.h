#pragma once
// The pictures of the first screen, kept in a file under the data directory, so that the next start
// shows its first frame without drawing them again. The file is tied to the build that wrote it, the
// scene and the pixel scale; anything else in it (another build, a damaged or hostile file) is ignored.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Renderer;

// Identifies this build of the program (its file's size and time); 0 when unknown.
uint64_t buildStamp();

// One file for each window size (in pixels), so that a game started at several sizes finds each one's.
std::string firstScreenPath(const std::string& dir, int width, int height);
// Removes the kept first screens in dir but the `keep` last written: sizes tried once do not pile up.
void forgetOldFirstScreens(const std::string& dir, size_t keep);

// Puts the file's pictures into the renderer's caches. False, with nothing changed, when the file is
// missing, from another build, scene or scale, or malformed.
bool loadFirstScreen(const std::string& path, uint64_t stamp, const std::string& scene, double pixelsPerUnit,
                     Renderer& r);

// The renderer's pictures to keep, held by reference (not copied: a screen's worth is many MB), so
// that another thread can write them while the game goes on; pictures never change once drawn.
class FirstScreen {
 public:
  FirstScreen(uint64_t stamp, const std::string& scene, double pixelsPerUnit, const Renderer& r);
  ~FirstScreen();
  FirstScreen(const FirstScreen&) = delete;
  FirstScreen& operator=(const FirstScreen&) = delete;
  // Writes them, replacing the file in one step; false when it could not.
  bool write(const std::string& path) const;

 private:
  struct Picture {
    std::string key;
    cairo_surface_t* surface;
  };
  uint64_t stamp_;
  double ppu_;
  std::string scene_;
  std::vector<std::pair<std::string, std::string>> names_;
  std::vector<Picture> sprites_, labels_;
};

}  // namespace render

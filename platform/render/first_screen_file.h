#pragma once
// The pictures of the first screen, kept in a file under the data directory, so that the next start
// shows its first frame without drawing them again. The file is tied to the build that wrote it, the
// scene and the pixel scale; anything else in it (another build, a damaged or hostile file) is ignored.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

class Renderer;

// Identifies this build of the program (its file's size and time); 0 when unknown.
uint64_t buildStamp();

// Puts the file's pictures into the renderer's caches. False, with nothing changed, when the file is
// missing, from another build, scene or scale, or malformed.
bool loadFirstScreen(const std::string& path, uint64_t stamp, const std::string& scene, double pixelsPerUnit,
                     Renderer& r);

// The renderer's pictures as the file's contents (copied, so it can be written on another thread).
std::vector<char> firstScreenBytes(uint64_t stamp, const std::string& scene, double pixelsPerUnit,
                                   const Renderer& r);
// Writes them, replacing the file in one step; false when it could not.
bool writeFirstScreen(const std::string& path, const std::vector<char>& bytes);

}  // namespace render

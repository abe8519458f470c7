/*
 * Saves the renderer's sprite and label pictures to a binary file and loads them back at a later
 * start. FirstScreen takes references to the pictures when built, and write puts them out in a
 * fixed order: magic, stamp, scale, scene, name pairs, sprites, labels. loadFirstScreen reads the
 * same order, so a change to one side needs the same change on the other. It collects everything
 * in local lists and hands them to the renderer only once the whole file has passed its checks.
 */
#include "platform/render/first_screen_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/render/renderer.h"

namespace render {

namespace {

constexpr char kMagic[8] = {'Q', 'R', 'W', 'F', 'S', '1', 0, 0};
// Limits checked while reading, so that a damaged length or count cannot ask for a huge
// allocation: 64u << 20 is 67,108,864 bytes for the file, then 8192 bytes a string and 4096
// entries a list.
constexpr size_t kMaxFile = 64u << 20;
constexpr uint32_t kMaxString = 8192, kMaxCount = 4096;

// Writes to a file as it goes; remembers a failure.
struct Writer {
  std::FILE* f;
  bool ok = true;
  // Once a write has failed, the && skips all later ones, so callers can write on and test ok once
  // at the end.
  void raw(const void* p, size_t n) { ok = ok && std::fwrite(p, 1, n, f) == n; }
  void u32(uint32_t v) { raw(&v, 4); }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    raw(s.data(), s.size());
  }
  void image(cairo_surface_t* s) {
    const uint32_t w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // 1 stands for RGB24 and 0 for ARGB32; both take four bytes a pixel, so the rows below are
    // written alike.
    u32(cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 1 : 0);
    u32(w);
    u32(h);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Rows are written one by one because Cairo's stride may be wider than the pixels. Without
    // that padding a 100x50 picture takes 12 bytes of header and 20,000 of pixels.
    for (uint32_t y = 0; y < h; ++y) raw(d + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
  }
};

// Reads from a file as it goes, never past its end or its limits.
struct Reader {
  std::FILE* f;
  size_t left;  // bytes of the file not read yet
  bool ok = true;
  // A failure sticks: after it each further read fails too. Counting down left lets str and image
  // compare a claimed size with what the file still holds before they allocate.
  bool take(void* p, size_t n) {
    if (!ok || n > left || std::fread(p, 1, n, f) != n) return ok = false;
    left -= n;
    return true;
  }
  uint32_t u32() {
    uint32_t v = 0;
    take(&v, 4);
    return v;
  }
  std::string str() {
    uint32_t n = u32();
    if (!ok || n > kMaxString || n > left) {
      ok = false;
      return {};
    }
    std::string s(n, '\0');
    take(s.data(), n);
    return s;
  }
  Image image() {
    uint32_t fmt = u32(), w = u32(), h = u32();
    // The sides are tested before their product, which therefore stays within 4096 * 4096 * 4 =
    // 67,108,864 bytes. Those bytes must still be in the file before a surface is made for them.
    if (!ok || fmt > 1 || w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<size_t>(w) * h * 4 > left) {
      ok = false;
      return {};
    }
    Image img(cairo_image_surface_create(fmt ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h));
    // Cairo reports a failed creation through the surface's status, not with a null pointer.
    if (cairo_surface_status(img.surface()) != CAIRO_STATUS_SUCCESS) {
      ok = false;
      return {};
    }
    unsigned char* d = cairo_image_surface_get_data(img.surface());
    const int stride = cairo_image_surface_get_stride(img.surface());
    for (uint32_t y = 0; y < h; ++y) take(d + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
    // Cairo has to be told that the pixels were changed without its drawing calls.
    cairo_surface_mark_dirty(img.surface());
    return img;
  }
};

}  // namespace

// Mixes the running executable's modification time and size, so a rebuilt program no longer
// accepts the old pictures. Unsigned arithmetic may wrap here, since the value is only compared
// for equality. loadFirstScreen refuses a stamp of 0.
uint64_t buildStamp() {
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000007ull +
         static_cast<uint64_t>(st.st_mtim.tv_nsec) + (static_cast<uint64_t>(st.st_size) << 40);
}

std::string firstScreenPath(const std::string& dir, int width, int height) {
  return dir + "/first-screen-" + std::to_string(width) + "x" + std::to_string(height) + ".bin";
}

void forgetOldFirstScreens(const std::string& dir, size_t keep) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> kept;
  // With ec given, a folder that is missing or cannot be read ends up as an empty loop instead of
  // an exception.
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // Other games' files being written end in ".tmp" and are theirs to finish.
    if (name.rfind("first-screen", 0) != 0 || name.size() < 4 ||
        name.compare(name.size() - 4, 4, ".bin") != 0)
      continue;
    const fs::file_time_type t = e.last_write_time(ec);
    if (!ec) kept.emplace_back(t, e.path());
  }
  if (kept.size() <= keep) return;
  // Newest first, so the files from index keep on are the oldest: with five files and keep = 3,
  // those at 3 and 4 are removed.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = keep; i < kept.size(); ++i) fs::remove(kept[i].second, ec);
}

FirstScreen::FirstScreen(uint64_t stamp, const std::string& scene, double ppu, const Renderer& r)
    : stamp_(stamp), ppu_(ppu), scene_(scene) {
  const SpriteStore::Saved sprites = r.sprites().saved();
  names_ = sprites.names;
  auto keep = [](std::vector<Picture>& out, const std::vector<std::pair<std::string, const Image*>>& from) {
    for (auto& [key, img] : from) {
      // Finishes any pending drawing, so that the pixels are complete in memory when write reads
      // them directly.
      cairo_surface_flush(img->surface());
      // The added reference keeps the surface alive even if the renderer drops its own; the
      // destructor gives it back.
      out.push_back({key, cairo_surface_reference(img->surface())});
    }
  };
  keep(sprites_, sprites.pictures);
  keep(labels_, r.labels().saved());
}

FirstScreen::~FirstScreen() {
  for (auto* list : {&sprites_, &labels_})
    for (Picture& p : *list) cairo_surface_destroy(p.surface);
}

bool FirstScreen::write(const std::string& path) const {
  // Two games starting together share the cache folder: each writes its own temporary file.
  const std::string tmp = path + "." + std::to_string(::getpid()) + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  Writer w{f};
  w.raw(kMagic, sizeof kMagic);
  w.raw(&stamp_, 8);
  w.raw(&ppu_, 8);
  w.str(scene_);
  w.u32(static_cast<uint32_t>(names_.size()));
  for (auto& [asked, canon] : names_) {
    w.str(asked);
    w.str(canon);
  }
  for (auto* list : {&sprites_, &labels_}) {
    w.u32(static_cast<uint32_t>(list->size()));
    for (const Picture& p : *list) {
      w.str(p.key);
      w.image(p.surface);
    }
  }
  // Flushing brings out errors that buffering had hidden, such as a full disk. fclose stands first
  // in the next condition so that the file is closed whether or not the writing went well.
  const bool ok = w.ok && std::fflush(f) == 0;
  if (std::fclose(f) != 0 || !ok) {
    std::remove(tmp.c_str());
    return false;
  }
  // The temporary file lies in the same folder, so the rename swaps it in as a whole: a game
  // loading at that moment finds the old file or the new one, never half of one.
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool loadFirstScreen(const std::string& path, uint64_t stamp, const std::string& scene, double ppu,
                     Renderer& r) {
  struct stat st {};
  if (stamp == 0 || ::stat(path.c_str(), &st) != 0 || st.st_size <= 0 ||
      static_cast<size_t>(st.st_size) > kMaxFile)
    return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  Reader rd{f, static_cast<size_t>(st.st_size)};
  // Closes the file on each of the returns below.
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  char magic[8];
  uint64_t fileStamp = 0;
  double filePpu = 0;
  rd.take(magic, 8);
  rd.take(&fileStamp, 8);
  rd.take(&filePpu, 8);
  // The scene is read inside the condition, so it has to stay last, after the fields stored before
  // it. The negated comparison also refuses a scale that is not a number.
  if (!rd.ok || std::memcmp(magic, kMagic, 8) != 0 || fileStamp != stamp ||
      !(std::fabs(filePpu - ppu) < 1e-9) || rd.str() != scene)
    return false;
  std::vector<std::pair<std::string, std::string>> names;
  uint32_t n = rd.u32();
  if (n > kMaxCount) return false;
  for (uint32_t i = 0; i < n && rd.ok; ++i) {
    // The two reads run from left to right, matching the order in which write stores each pair.
    std::string asked = rd.str(), canon = rd.str();
    names.emplace_back(std::move(asked), std::move(canon));
  }
  std::vector<std::pair<std::string, Image>> sprites, labels;
  for (auto* list : {&sprites, &labels}) {
    n = rd.u32();
    if (n > kMaxCount) return false;
    for (uint32_t i = 0; i < n && rd.ok; ++i) {
      std::string key = rd.str();
      Image img = rd.image();
      list->emplace_back(std::move(key), std::move(img));
    }
  }
  // Bytes left over mean a malformed file, just as a failed read does. The caches are touched only
  // after this test, so a refused file changes nothing.
  if (!rd.ok || rd.left != 0) return false;
  r.sprites().restore(ppu, std::move(sprites), names);
  r.labels().restore(std::move(labels));
  return true;
}

}  // namespace render

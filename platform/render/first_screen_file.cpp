#include "platform/render/first_screen_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/render/renderer.h"

namespace render {

namespace {

constexpr char kMagic[8] = {'Q', 'R', 'W', 'F', 'S', '1', 0, 0};
constexpr size_t kMaxFile = 64u << 20;
constexpr uint32_t kMaxString = 8192, kMaxCount = 4096;

struct Writer {
  std::vector<char>& out;
  void raw(const void* p, size_t n) {
    out.insert(out.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
  }
  void u32(uint32_t v) { raw(&v, 4); }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    raw(s.data(), s.size());
  }
  void image(const Image& img) {
    cairo_surface_t* s = img.surface();
    cairo_surface_flush(s);
    const uint32_t w = img.width(), h = img.height();
    u32(cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24 ? 1 : 0);
    u32(w);
    u32(h);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (uint32_t y = 0; y < h; ++y) raw(d + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
  }
};

struct Reader {
  const std::vector<char>& in;
  size_t at = 0;
  bool ok = true;
  bool take(void* p, size_t n) {
    if (!ok || n > in.size() - at) return ok = false;
    std::memcpy(p, in.data() + at, n);
    at += n;
    return true;
  }
  uint32_t u32() {
    uint32_t v = 0;
    take(&v, 4);
    return v;
  }
  std::string str() {
    uint32_t n = u32();
    if (!ok || n > kMaxString || n > in.size() - at) {
      ok = false;
      return {};
    }
    std::string s(in.data() + at, n);
    at += n;
    return s;
  }
  Image image() {
    uint32_t fmt = u32(), w = u32(), h = u32();
    if (!ok || fmt > 1 || w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<size_t>(w) * h * 4 > in.size() - at) {
      ok = false;
      return {};
    }
    Image img(cairo_image_surface_create(fmt ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(img.surface()) != CAIRO_STATUS_SUCCESS) {
      ok = false;
      return {};
    }
    unsigned char* d = cairo_image_surface_get_data(img.surface());
    const int stride = cairo_image_surface_get_stride(img.surface());
    for (uint32_t y = 0; y < h; ++y) take(d + static_cast<size_t>(y) * stride, static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(img.surface());
    return img;
  }
};

}  // namespace

uint64_t buildStamp() {
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000007ull +
         static_cast<uint64_t>(st.st_mtim.tv_nsec) + (static_cast<uint64_t>(st.st_size) << 40);
}

std::vector<char> firstScreenBytes(uint64_t stamp, const std::string& scene, double ppu, const Renderer& r) {
  std::vector<char> out;
  Writer w{out};
  w.raw(kMagic, sizeof kMagic);
  w.raw(&stamp, 8);
  w.raw(&ppu, 8);
  w.str(scene);
  const SpriteStore::Saved sprites = r.sprites().saved();
  w.u32(static_cast<uint32_t>(sprites.names.size()));
  for (auto& [asked, canon] : sprites.names) {
    w.str(asked);
    w.str(canon);
  }
  w.u32(static_cast<uint32_t>(sprites.pictures.size()));
  for (auto& [key, img] : sprites.pictures) {
    w.str(key);
    w.image(*img);
  }
  auto labels = r.labels().saved();
  w.u32(static_cast<uint32_t>(labels.size()));
  for (auto& [key, img] : labels) {
    w.str(key);
    w.image(*img);
  }
  return out;
}

bool writeFirstScreen(const std::string& path, const std::vector<char>& bytes) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !f.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool loadFirstScreen(const std::string& path, uint64_t stamp, const std::string& scene, double ppu,
                     Renderer& r) {
  struct stat st {};
  if (stamp == 0 || ::stat(path.c_str(), &st) != 0 || st.st_size <= 0 ||
      static_cast<size_t>(st.st_size) > kMaxFile)
    return false;
  std::vector<char> in(static_cast<size_t>(st.st_size));
  {
    std::ifstream f(path, std::ios::binary);
    if (!f.read(in.data(), static_cast<std::streamsize>(in.size()))) return false;
  }
  Reader rd{in};
  char magic[8];
  uint64_t fileStamp = 0;
  double filePpu = 0;
  rd.take(magic, 8);
  rd.take(&fileStamp, 8);
  rd.take(&filePpu, 8);
  if (!rd.ok || std::memcmp(magic, kMagic, 8) != 0 || fileStamp != stamp ||
      !(std::fabs(filePpu - ppu) < 1e-9) || rd.str() != scene)
    return false;
  std::vector<std::pair<std::string, std::string>> names;
  uint32_t n = rd.u32();
  if (n > kMaxCount) return false;
  for (uint32_t i = 0; i < n && rd.ok; ++i) {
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
  if (!rd.ok || rd.at != in.size()) return false;
  r.sprites().restore(ppu, std::move(sprites), names);
  r.labels().restore(std::move(labels));
  return true;
}

}  // namespace render

/*
 * Keeps the latest run-time pictures in one queue shared by the whole process, behind a mutex.
 * putPicture and putPng check their input and pass what they accept to keep, which names it and
 * drops the oldest beyond the limit. findPicture shares ownership, so a picture that a reader
 * holds outlives its removal from the queue.
 */
#include "engine/ui/picture_store.h"

#include <deque>
#include <mutex>
#include <utility>

namespace eng {
namespace {

struct Store {
  std::mutex m;  // the renderer may read from its drawing threads
  std::deque<std::pair<std::string, std::shared_ptr<const Picture>>> pictures;
  uint64_t next = 0;
};

Store& store() {
  static Store s;
  return s;
}

constexpr size_t kKept = 32;
constexpr int kMaxSide = kMaxPictureSide;

std::string keep(const std::string& stem, Picture p) {
  Store& s = store();
  std::lock_guard lock(s.m);
  // The counter only grows and is shared by all stems, so storing the same stem twice still gives
  // two different names.
  std::string name = "mem:" + stem + "#" + std::to_string(++s.next);
  s.pictures.emplace_back(name, std::make_shared<const Picture>(std::move(p)));
  while (s.pictures.size() > kKept) s.pictures.pop_front();
  return name;
}

}  // namespace

std::string putPicture(const std::string& stem, Picture p) {
  // The sides are checked before the casts, so a negative one cannot turn into a huge size. A 2 by
  // 2 picture needs exactly 12 bytes.
  if (p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide ||
      p.rgb.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3)
    return "";
  return keep(stem, std::move(p));
}

std::string putPng(const std::string& stem, std::string b) {
  static const char sig[] = "\x89PNG\r\n\x1A\n";
  // A PNG opens with 8 signature bytes, a 4-byte chunk length and the type IHDR, then the width at
  // 16 and the height at 20, hence at least 24 bytes.
  if (b.size() < 24 || b.compare(0, 8, sig, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return "";
  // The step through unsigned char keeps bytes from 0x80 up from being sign-extended. The sizes
  // are big-endian: 0, 0, 2, 0 is 512.
  auto at = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
  uint32_t w = at(16) << 24 | at(17) << 16 | at(18) << 8 | at(19);
  uint32_t h = at(20) << 24 | at(21) << 16 | at(22) << 8 | at(23);
  if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide))
    return "";
  Picture p;
  p.width = static_cast<int>(w);
  p.height = static_cast<int>(h);
  p.png = std::move(b);
  return keep(stem, std::move(p));
}

std::shared_ptr<const Picture> findPicture(const std::string& name) {
  Store& s = store();
  std::lock_guard lock(s.m);
  for (auto& [n, p] : s.pictures)
    if (n == name) return p;
  return nullptr;
}

}  // namespace eng

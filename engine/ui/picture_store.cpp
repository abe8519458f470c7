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
constexpr int kMaxSide = 4096;

}  // namespace

std::string putPicture(const std::string& stem, Picture p) {
  if (p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide ||
      p.rgb.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3)
    return "";
  Store& s = store();
  std::lock_guard lock(s.m);
  std::string name = "mem:" + stem + "#" + std::to_string(++s.next);
  s.pictures.emplace_back(name, std::make_shared<const Picture>(std::move(p)));
  while (s.pictures.size() > kKept) s.pictures.pop_front();
  return name;
}

std::shared_ptr<const Picture> findPicture(const std::string& name) {
  Store& s = store();
  std::lock_guard lock(s.m);
  for (auto& [n, p] : s.pictures)
    if (n == name) return p;
  return nullptr;
}

}  // namespace eng

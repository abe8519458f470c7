#pragma once
// The sprites of the catalog as pictures ready to paint at the screen's pixel scale. Each is drawn
// when first shown (a new screen's worth several at once) and kept in a cache of bounded size, so
// memory follows what is on screen. The whole catalog can also be drawn into the art's atlas on a
// worker thread; sprites at their natural size then come from it. That costs some 36 MB at the
// default window size, so the windowed game does without. A name the catalog does not know is
// logged once and never drawn.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "platform/render/image.h"

namespace render {

class SpriteStore {
 public:
  SpriteStore();
  ~SpriteStore();
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;

  // Pixels per UI unit that pictures are drawn at; a change drops what was drawn at the old scale.
  void setPixelsPerUnit(double ppu);
  double pixelsPerUnit() const { return ppu_; }

  // The sprite drawn to fill width × height UI units, its colours multiplied by the tint's (alpha is
  // left to the painter), as a picture of pixelWidth × pixelHeight (0: the units at the store's
  // scale). Null for an unknown name or an empty size. Valid until endFrame().
  const Image* sprite(const std::string& name, int width, int height, const eng::Color& tint,
                      int pixelWidth = 0, int pixelHeight = 0);

  // Draws, several at once, the untinted pictures that sprite() would have to draw one by one (a
  // new screen's worth), so its first frame is quick.
  struct Request {
    std::string name;
    int width, height;
    int pixelWidth = 0, pixelHeight = 0;
    std::string tint = {};  // tintTag() of the widget's tint
  };
  // A short tag of a tint for the cache's keys; empty for white (no tint).
  static std::string tintTag(const eng::Color& tint);
  void prefetch(const std::vector<Request>& wanted);

  // Starts drawing the whole catalog into an atlas at the current scale on a worker thread.
  void buildAtlasInBackground();
  // Blocks until a started atlas is done and takes it (tests and benchmarks).
  void waitForAtlas();
  bool hasAtlas() const { return atlasPpu_ == ppu_ && !atlasImages_.empty(); }

  // What the store holds (its pictures by key, and the names asked for with the catalog names they
  // are drawn as), to keep in a file; and the same put back, for pictures drawn at `ppu`.
  struct Saved {
    std::vector<std::pair<std::string, const Image*>> pictures;
    std::vector<std::pair<std::string, std::string>> names;
  };
  Saved saved() const;
  void restore(double ppu, std::vector<std::pair<std::string, Image>> pictures,
               const std::vector<std::pair<std::string, std::string>>& names);

  // Drops least recently used pictures beyond the cache budget.
  void endFrame();
  size_t cachedBytes() const { return cacheBytes_; }
  // Pictures drawn from the art so far (each a cost that a cache hit saves).
  size_t picturesDrawn() const { return drawn_; }

 private:
  struct Entry {
    Image image;
    uint64_t lastUse = 0;
  };
  struct Atlas;
  const std::string* canonical(const std::string& name);
  void resolve(int width, int height, int& pixelWidth, int& pixelHeight) const;
  const Image* base(const std::string& canon, int width, int height, int pw, int ph);
  const Image* fromAtlas(const std::string& canon, int width, int height, int pw, int ph) const;
  static std::string key(const std::string& canon, int width, int height, int pw, int ph);
  static Image drawOne(const std::string& canon, int width, int height, int pw, int ph);
  void adoptFinishedAtlas();
  // Drops every picture not asked for in this frame.
  void dropUnused();
  void joinWorker();

  double ppu_ = 1;
  uint64_t frame_ = 0;
  std::unordered_map<std::string, Entry> cache_;
  size_t cacheBytes_ = 0;
  size_t drawn_ = 0;
  std::unordered_map<std::string, std::string> canon_;  // asked name -> catalog name ("" unknown)
  std::unordered_set<std::string> reported_;

  // The atlas in use: one picture per catalog name.
  std::unordered_map<std::string, Image> atlasImages_;
  double atlasPpu_ = 0;

  std::thread worker_;
  std::mutex doneMutex_;
  std::shared_ptr<Atlas> done_;  // finished by the worker, not yet taken
  std::atomic<bool> workerDone_{false};
  double workerPpu_ = 0;
};

}  // namespace render

// What a games server answers, and a player's picture as fetched from the web, are a stranger's
// bytes: every answer decoder of the games client reads them, and the picture goes through the
// store's checks and, when kept, is drawn as the battle's player card draws it. None may crash,
// read past the bytes or make a picture larger than its cap.
//
// Input: one byte choosing the reading (the first six: the answer decoders; the rest: a player's
// picture), then the bytes.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/picture_store.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/world.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "services/net/games_answers.h"
#include "state/vars.h"

namespace {

void drawPicture(const std::string& bytes) {
  std::string name = eng::putPng("player", bytes);
  if (name.empty()) return;
  eng::World w;
  eng::setWorld(&w);
  Vars::resetToStart();
  w.screenWidth = 128;
  w.screenHeight = 128;
  eng::GameObject* root = w.CreateObject("UI Root");
  root->AddComponent<eng::UIRoot>();
  auto* t = w.CreateObject("picture", root)->AddComponent<eng::UITexture>();
  t->texture = name;
  t->width = t->height = 96;
  render::Renderer r;
  render::Image pic = render::Image::blank(128, 128);
  cairo_t* cr = cairo_create(pic.surface());
  r.drawWorld(cr, 128, 128, w);
  cairo_destroy(cr);
  eng::setWorld(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string why;
  switch (data[0] % 8) {
    case 0:
      qnet::readSignIn(body, why);
      break;
    case 1:
      qnet::readScores(body, 42, why);
      break;
    case 2:
      qnet::readAchievements(body, why);
      break;
    case 3:
      qnet::readNewlyUnlocked(body, why);
      break;
    case 4:
      qnet::readSavedGames(body, 5, why);
      break;
    case 5:
      qnet::readSavedData(body, why);
      break;
    default:
      drawPicture(std::string(body));
  }
  qnet::loggable(why);
  qnet::loggable(body, 64);
  return 0;
}

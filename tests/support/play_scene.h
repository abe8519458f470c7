#pragma once
// A classic game in progress, built in code: the background, the well with a stack and a falling
// piece, the next box, the score labels and the pad. For the renderer's tests and benchmarks, before
// and apart from the real scene files.
#include <string>

#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/world.h"

namespace sample {

inline eng::UISprite* addSprite(eng::World& w, eng::GameObject* parent, const std::string& sprite, float x,
                                float y, int width, int height) {
  eng::GameObject* o = w.CreateObject(sprite, parent);
  o->localPosition = {x, y, 0};
  auto* s = o->AddComponent<eng::UISprite>();
  s->spriteName = sprite;
  s->width = width;
  s->height = height;
  return s;
}

inline eng::UILabel* addLabel(eng::World& w, eng::GameObject* parent, const std::string& text, float x,
                              float y, int fontSize) {
  eng::GameObject* o = w.CreateObject("label", parent);
  o->localPosition = {x, y, 0};
  auto* l = o->AddComponent<eng::UILabel>();
  l->text = text;
  l->fontSize = fontSize;
  l->width = 300;
  l->height = fontSize + 10;
  return l;
}

// Fills the world with the scene; returns the board object (cells are its children).
inline eng::GameObject* buildPlayScene(eng::World& w) {
  eng::GameObject* root = w.CreateObject("UI Root");
  root->AddComponent<eng::UIRoot>();
  addSprite(w, root, "bg_main", 0, 0, 720, 1280);
  eng::GameObject* board = w.CreateObject("board", root);
  board->localPosition = {-20, 40, 0};
  addSprite(w, board, "board_frame", -105, 41, 11 * 42 + 24, 19 * 42 + 24);
  // A stack at the bottom with a few holes, and a T piece on its way down.
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 11; ++c) {
      float x = -315 + 42.f * c, y = 42.f * r - 337;
      addSprite(w, board, "block_back01", x, y, 42, 42);
      bool filled = r < 5 && (c * 7 + r * 3) % 11 != 0;
      if (filled) addSprite(w, board, "block_" + std::to_string(1 + (c + r) % 7), x, y, 42, 42);
    }
  for (auto [r, c] : {std::pair{14, 4}, {14, 5}, {14, 6}, {13, 5}})
    addSprite(w, board, "block_3", -315 + 42.f * c, 42.f * r - 337, 42, 42);
  addSprite(w, root, "box_next", 270, 420, 150, 150);
  for (auto [dx, dy] : {std::pair{-21, 10}, {21, 10}, {-21, -32}, {21, -32}})
    addSprite(w, root, "block_4", 270.f + dx, 420.f + dy + 11, 42, 42);
  addLabel(w, root, "SCORE", 270, 300, 28);
  addLabel(w, root, "12450", 270, 260, 40);
  addLabel(w, root, "LEVEL 7", 270, 200, 28);
  addSprite(w, root, "btn_pause1", 300, 580, 96, 96);
  addSprite(w, root, "pad_left1", -250, -520, 112, 112);
  addSprite(w, root, "pad_down1", -110, -560, 112, 112);
  addSprite(w, root, "pad_right2", 30, -520, 112, 112);
  addSprite(w, root, "btn_rotate1", 250, -530, 150, 150);
  return board;
}

}  // namespace sample

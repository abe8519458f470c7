#pragma once
// One drawn square of a board or a piece: its sprite, its chain overlay, the cell it stands for
// (x the row, y the column), its colour and its chain layers.
#include "engine/component.h"
#include "engine/ui/widget.h"

class Block_BG : public eng::ComponentT<Block_BG> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UISprite> img;
  eng::Ref<eng::UISprite> lockImg;
  int x = 0;         // row
  int y = 0;         // column
  int blockNum = 0;  // 0 empty, 1..7 piece kinds, 9 a bomb-row square
  int lockNum = 0;   // chain layers, 0..2

  void Awake() override;
  bool wantsUpdate() const override { return false; }

  void setImg(int num);
  void show(int num);
  void hide();
  void setLock(int num);
  void unlock();

 private:
  void setSprite(const std::string& name);
  void setLockSprite();
};

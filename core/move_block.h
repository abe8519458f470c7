#pragma once
// A piece: the falling one, the next preview or the held one. A small grid of 0s and 1s drawn as
// squares (children of the piece's object) around the piece's origin.
#include "core/grid.h"
#include "engine/component.h"

class Block_BG;

class MoveBlock : public eng::ComponentT<MoveBlock> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::GameObject> block;  // template of one square (carries a Block_BG)
  int blockNum = 0;                 // piece kind 1..7, also the colour of its squares
  int rotNum = 0;                   // quarter turns since the shape was made, 0..3
  IntGrid blockGrid = {{0}};
  IntGrid rotGrid = {{0}};
  int centerX = 0, centerY = 0;
  int preCenterX = 0, preCenterY = 0;
  bool next = false;  // a preview: squares centred on the origin

  bool wantsUpdate() const override { return false; }

  void makeMoveBlock(int blockNum, int rot);
  void prepareRot();
  void rotate();
  void makeBlock();
  void setNext();

  // The offsets of the origin into the shape, in cells (1 when the centre offset is not 0).
  int dx() const { return centerX != 0 ? 1 : 0; }
  int dy() const { return centerY != 0 ? 1 : 0; }
  int preDx() const { return preCenterX != 0 ? 1 : 0; }
  int preDy() const { return preCenterY != 0 ? 1 : 0; }
};

/*
 * Keeps a cell's colour and chain numbers in step with the sprites that draw them. A change stores
 * the number and builds a sprite name from it, such as block_3 or chain_02. Either sprite may be
 * unset; the number then still changes and only the drawing is skipped.
 */
#include "core/block_bg.h"

#include <string>

#include "engine/type_builder.h"

const eng::TypeInfo& Block_BG::Type() {
  static const eng::TypeInfo t = eng::TypeBuilder<Block_BG>("Block_BG")
                                     .field("img", &Block_BG::img)
                                     .field("lockImg", &Block_BG::lockImg)
                                     .field("x", &Block_BG::x)
                                     .field("y", &Block_BG::y)
                                     .field("blockNum", &Block_BG::blockNum)
                                     .field("lockNum", &Block_BG::lockNum)
                                     .message("setImg", &Block_BG::setImg)
                                     .message("show", &Block_BG::show)
                                     .message("hide", &Block_BG::hide)
                                     .message("setLock", &Block_BG::setLock)
                                     .message("unlock", &Block_BG::unlock);
  return t;
}
QUARROW_COMPONENT(Block_BG)

void Block_BG::Awake() {
  // A cell template that leaves the sprite unset uses the one on its own object.
  if (!img) img = GetComponent<eng::UISprite>();
}

void Block_BG::setSprite(const std::string& name) {
  if (eng::UISprite* s = img.get()) s->spriteName = name;
}

void Block_BG::setLockSprite() {
  if (eng::UISprite* s = lockImg.get()) s->spriteName = "chain_0" + std::to_string(lockNum);
}

void Block_BG::setImg(int num) {
  blockNum = num;
  setSprite("block_" + std::to_string(num));
}

// Unlike setImg, this maps 0 to the empty-cell sprite block_back01 instead of block_0.
void Block_BG::show(int num) {
  blockNum = num;
  setSprite(num == 0 ? std::string("block_back01") : "block_" + std::to_string(num));
}

void Block_BG::hide() {
  blockNum = 0;
  setSprite("block_back01");
  lockNum = 0;
  if (eng::UISprite* s = lockImg.get(); s && s->gameObject->activeSelf()) s->gameObject->SetActive(false);
}

void Block_BG::setLock(int num) {
  lockNum = num;
  if (eng::UISprite* s = lockImg.get()) s->gameObject->SetActive(true);
  // setLockSprite reads lockNum, so the number has to be stored before this call.
  setLockSprite();
}

// Takes off one layer per call: 2 becomes 1 with a new sprite, 1 becomes 0 with the overlay
// hidden, and any other number is left alone.
void Block_BG::unlock() {
  if (lockNum == 1) {
    lockNum = 0;
    if (eng::UISprite* s = lockImg.get()) s->gameObject->SetActive(false);
  } else if (lockNum == 2) {
    lockNum = 1;
    setLockSprite();
  }
}

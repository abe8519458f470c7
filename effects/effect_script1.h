#pragma once
// A bomb that flies along a curve to a board cell and tells the controller that sent it where it
// landed ("boomBlock" with the cell's object); aimed at a bare point it lands without a word.
#include <optional>

#include "core/block_bg.h"
#include "effects/bezier.h"
#include "engine/component.h"

class EffectScript1 : public eng::ComponentT<EffectScript1> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* remove = "remove";
  };
  // What it tells the controller that sent it: where it landed, with the cell's object.
  struct Notice {
    static constexpr const char* boomBlock = "boomBlock";
  };

  std::optional<Bezier> myBezier;
  float t = 0;
  float addTime = 0.02f;
  float lifeTime = 0.5f;
  eng::Vec3 targetPos{};
  bool start = false;
  bool test = false;
  eng::Ref<Block_BG> removeBlock;
  eng::Ref<eng::GameObject> manager;

  // Nothing happens at start: the creator aims the bomb at once.
  void Update() override;
  bool wantsUpdate() const override { return start; }

  void setTarget(Block_BG* block, eng::GameObject* delegater);
  void setTargetPos(float x, float y, float z);
  void attack();
  float Dist(const eng::Vec3& a, const eng::Vec3& b) const;
  void moveEnd();
  void remove();
};

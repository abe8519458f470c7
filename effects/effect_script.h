#pragma once
// A token that flies along a curve to a fixed point (the mission panel) and removes itself.
#include <optional>

#include "effects/bezier.h"
#include "engine/component.h"

class EffectScript : public eng::ComponentT<EffectScript> {
 public:
  static const eng::TypeInfo& Type();
  // The messages code sends it by name, as its type table names them.
  struct Msg {
    static constexpr const char* remove = "remove";
  };

  std::optional<Bezier> myBezier;
  float t = 0;
  float addTime = 0.02f;
  float lifeTime = 0.5f;
  eng::Vec3 targetPos{};
  bool start = false;
  bool test = false;

  void Start() override { setTarget(); }
  void Update() override;
  bool wantsUpdate() const override { return start; }

  void setTarget();
  void attack();
  float Dist(const eng::Vec3& a, const eng::Vec3& b) const;
  void moveEnd();
  void remove();
};

#pragma once
// Named animations: simple keyed tweens of position, scale, rotation and alpha, played by name.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/field_codec.h"

namespace eng {

struct AnimKey {
  float t = 0;
  Vec3 v{};
};

struct AnimTrack {
  std::string prop;  // "pos", "scale", "rot" (x is the angle) or "alpha" (x is the alpha)
  std::vector<AnimKey> keys;
};

struct AnimClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

template <>
struct FieldCodec<AnimClip> {
  static json get(const AnimClip& c);
  static std::string set(AnimClip& c, const json& j, RefContext&);
  static void remap(AnimClip&, const RemapFn&) {}
  static constexpr bool hasRefs = false;
};

class UIAnimation : public ComponentT<UIAnimation> {
 public:
  static const TypeInfo& Type();
  std::vector<AnimClip> clips;
  std::string playAutomatically;  // a clip to start with the object, or empty
  std::string playing;            // the clip now playing, empty when none
  float timeIn = 0;

  void Start() override;
  void Update() override;
  bool wantsUpdate() const override { return !playing.empty(); }
  void Play(const std::string& name);
  void Stop();
  bool isPlaying(const std::string& name) const { return playing == name; }
  // Puts the object in the state of the clip at a time.
  void sample(const AnimClip& c, float t);
};

}  // namespace eng

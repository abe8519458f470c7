/*
 * Reads animation clips from JSON and plays one at a time on the component's object. set turns
 * each clip into tracks of keys sorted by time, which valueAt relies on when it blends between
 * neighbours. Play selects a clip by name and shows its start, Update moves timeIn on each frame,
 * and both go through sample, which writes the track values to the object. An empty playing means
 * that nothing runs.
 */
#include "engine/ui/animation.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/type_builder.h"
#include "engine/ui/widget.h"
#include "engine/world.h"

namespace eng {

// Gives a summary without the tracks, so it is not enough to rebuild the clip through set.
json FieldCodec<AnimClip>::get(const AnimClip& c) {
  return {{"name", c.name}, {"length", c.length}, {"loop", c.loop}};
}

// {"name": "COMBO", "length": 0.3, "loop": false,
//  "tracks": [{"prop": "scale", "keys": [[0, [0, 0, 1]], [0.15, [1.2, 1.2, 1]], [0.3, [1, 1, 1]]]}]}
std::string FieldCodec<AnimClip>::set(AnimClip& c, const json& j, RefContext&) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return "a clip needs a name";
  // Filled apart from c and moved over at the end, so a refused value leaves the old clip whole.
  AnimClip out;
  out.name = j["name"].get<std::string>();
  out.loop = j.value("loop", false);
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) return "tracks must be an array";
    for (auto& tj : j["tracks"]) {
      if (!tj.is_object() || !tj.contains("prop") || !tj["prop"].is_string() || !tj.contains("keys") ||
          !tj["keys"].is_array())
        return "a track needs a prop and keys";
      AnimTrack tr;
      tr.prop = tj["prop"].get<std::string>();
      // Has to match the names in sample, whose last branch takes anything other than the first
      // three as alpha.
      if (tr.prop != "pos" && tr.prop != "scale" && tr.prop != "rot" && tr.prop != "alpha")
        return "unknown track property " + tr.prop;
      for (auto& kj : tj["keys"]) {
        if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number()) return "a key is [time, value]";
        AnimKey k;
        k.t = kj[0].get<float>();
        // A lone number fills x and y, so a scale of 1.2 means [1.2, 1.2, 1]; rot and alpha use
        // only x.
        if (kj[1].is_number())
          k.v = {kj[1].get<float>(), kj[1].get<float>(), 1};
        else if (kj[1].is_array() && kj[1].size() >= 2 && kj[1].size() <= 3 && kj[1][0].is_number() &&
                 kj[1][1].is_number())
          k.v = {kj[1][0].get<float>(), kj[1][1].get<float>(),
                 kj[1].size() > 2 ? kj[1][2].get<float>() : 1.f};
        else
          return "a key value is a number or [x, y, z]";
        tr.keys.push_back(k);
      }
      std::sort(tr.keys.begin(), tr.keys.end(), [](auto& a, auto& b) { return a.t < b.t; });
      // The clip lasts until the latest key of all its tracks, unless a \"length\" below overrides
      // it. With keys up to 0.3 and a length of 0.5, the last values are held for the final 0.2.
      if (!tr.keys.empty()) out.length = std::max(out.length, tr.keys.back().t);
      out.tracks.push_back(std::move(tr));
    }
  }
  if (j.contains("length") && j["length"].is_number()) out.length = j["length"].get<float>();
  c = std::move(out);
  return "";
}

const TypeInfo& UIAnimation::Type() {
  static const TypeInfo t = TypeBuilder<UIAnimation>("UIAnimation")
                                .field("clips", &UIAnimation::clips)
                                .field("playAutomatically", &UIAnimation::playAutomatically)
                                .readOnly("playing", [](const UIAnimation& a) { return a.playing; })
                                .message("Play", &UIAnimation::Play)
                                .message("Stop", &UIAnimation::Stop);
  return t;
}
QUARROW_COMPONENT(UIAnimation)

void UIAnimation::Start() {
  if (!playAutomatically.empty()) Play(playAutomatically);
}

// The first clip of that name starts from 0, even if it is already playing, and its first pose is
// applied at once instead of at the next Update. An unknown name only warns, and whatever was
// playing goes on.
void UIAnimation::Play(const std::string& name) {
  for (auto& c : clips)
    if (c.name == name) {
      playing = name;
      timeIn = 0;
      sample(c, 0);
      return;
    }
  Warn("animation " + name + " not found on " + (gameObject ? gameObject->name : std::string("?")));
}

// Leaves the object in the pose it has reached.
void UIAnimation::Stop() {
  playing.clear();
}

// Holds the first value before the first key and the last value after the last. Between them it
// takes the first pair whose end is not before t: with x 1.2 at 0.15 and 1 at 0.3, t = 0.2 gives u
// = 1/3 and x of about 1.13.
static Vec3 valueAt(const AnimTrack& tr, float t) {
  if (tr.keys.empty()) return {};
  if (t <= tr.keys.front().t) return tr.keys.front().v;
  for (size_t i = 1; i < tr.keys.size(); ++i) {
    const AnimKey &a = tr.keys[i - 1], &b = tr.keys[i];
    if (t <= b.t) {
      float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.f;
      return Lerp(a.v, b.v, u);
    }
  }
  return tr.keys.back().v;
}

// Properties without a track keep their values, and alpha is skipped on an object that has no
// UIWidget.
void UIAnimation::sample(const AnimClip& c, float t) {
  for (auto& tr : c.tracks) {
    Vec3 v = valueAt(tr, t);
    if (tr.prop == "pos")
      gameObject->localPosition = v;
    else if (tr.prop == "scale")
      gameObject->localScale = v;
    else if (tr.prop == "rot")
      gameObject->localRotation = v.x;
    else if (auto* w = gameObject->GetComponent<UIWidget>())
      w->setAlpha(v.x);
  }
}

void UIAnimation::Update() {
  for (auto& c : clips) {
    if (c.name != playing) continue;
    world().keepAwake();
    timeIn += world().deltaTime();
    if (timeIn >= c.length) {
      // The overshoot is carried into the next round: at length 0.3, a time of 0.35 goes on from
      // 0.05. A length of 0 must not get here, as subtracting it would never end the loop.
      if (c.loop && c.length > 0) {
        while (timeIn >= c.length) timeIn -= c.length;
      } else {
        // The last frame rarely lands on the end, so the final pose is set exactly before the clip
        // is dropped.
        sample(c, c.length);
        playing.clear();
        return;
      }
    }
    sample(c, timeIn);
    return;
  }
  // Reached when no clip has the playing name, for instance after clips was replaced.
  playing.clear();
}

}  // namespace eng

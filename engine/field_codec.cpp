/*
 * Holds the longer codecs and the maker of sound clips. Colours accept two spellings, a clip is
 * written as its name alone, and a binding is read as an object whose argument type follows from
 * the JSON type. Setters check the input first and assign last, so an error leaves the old value
 * in place.
 */
#include "engine/field_codec.h"

#include "engine/log.h"

namespace eng {

// Built on first use, so the provider can be set even while other globals are still being
// constructed.
static ClipLengthFn& clipLengths() {
  static ClipLengthFn f;
  return f;
}
void setClipLengthProvider(ClipLengthFn f) {
  clipLengths() = std::move(f);
}
AudioClip makeClip(const std::string& name) {
  // Without a provider a clip counts as one second long. The length is fixed here; a provider set
  // later does not change clips already made.
  AudioClip c{name, 1.0};
  if (clipLengths()) c.length = clipLengths()(name);
  return c;
}

std::string FieldCodec<Color>::set(Color& c, const json& j, RefContext&) {
  // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return "expected #RRGGBB or #RRGGBBAA";
    // Alpha starts at 255, so a text without it is opaque: "#FF8000" gives 255, 128, 0, 255, that
    // is about 1, 0.5, 0, 1.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      try {
        v[i] = static_cast<unsigned>(std::stoul(s.substr(1 + i * 2, 2), nullptr, 16));
      } catch (...) {
        return "bad colour " + s;
      }
    }
    c = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return "";
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return "expected [r, g, b, a] or \"#RRGGBB\"";
  for (auto& e : j)
    if (!e.is_number()) return "expected numbers";
  c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.f};
  return "";
}

std::string FieldCodec<AudioClip>::set(AudioClip& c, const json& j, RefContext&) {
  if (!j.is_string()) return "expected a sound name";
  c = makeClip(j.get<std::string>());
  return "";
}

static json argToJson(const MsgArg& a) {
  switch (argKindOf(a)) {
    case ArgKind::None:
      return nullptr;
    case ArgKind::Int:
      return std::get<int>(a);
    case ArgKind::Float:
      return std::get<float>(a);
    case ArgKind::String:
      return std::get<std::string>(a);
    case ArgKind::Bool:
      return std::get<bool>(a);
    case ArgKind::Object: {
      auto& r = std::get<Ref<GameObject>>(a);
      return r ? json("@" + r->path()) : json(nullptr);
    }
  }
  return nullptr;
}

json FieldCodec<Binding>::get(const Binding& b) {
  json j = {{"target", b.target ? json("@" + b.target->path()) : json(nullptr)}, {"message", b.message}};
  if (argKindOf(b.arg) != ArgKind::None) j["arg"] = argToJson(b.arg);
  return j;
}

// {"target": "@path", "message": "name", "arg": 3 | 1.5 | "text" | true | "@path"}
std::string FieldCodec<Binding>::set(Binding& b, const json& j, RefContext& ctx) {
  if (!j.is_object() || !j.contains("message") || !j["message"].is_string())
    return "expected {\"target\": \"@path\", \"message\": \"name\"}";
  // Filled on the side, so a bad target or argument leaves b as it was. Without a "target" key the
  // target stays empty and fire does nothing.
  Binding out;
  out.message = j["message"].get<std::string>();
  if (j.contains("target")) {
    std::string err = FieldCodec<Ref<GameObject>>::set(out.target, j["target"], ctx);
    if (!err.empty()) return err;
  }
  if (j.contains("arg")) {
    const json& a = j["arg"];
    // Whole numbers must be tested first, since is_number is true for them too: 3 becomes an int,
    // 3.0 a float.
    if (a.is_number_integer())
      out.arg = a.get<int>();
    else if (a.is_number())
      out.arg = a.get<float>();
    else if (a.is_boolean())
      out.arg = a.get<bool>();
    else if (a.is_string() && !a.get<std::string>().empty() && a.get<std::string>()[0] == '@') {
      // A leading @ always means an object, so a plain text argument cannot begin with one.
      GameObject* o = ctx.resolve(a.get<std::string>());
      if (!o) return "no object " + a.get<std::string>();
      out.arg = Ref<GameObject>(o);
    } else if (a.is_string())
      out.arg = a.get<std::string>();
    else
      return "bad argument";
  }
  b = std::move(out);
  return "";
}

}  // namespace eng

/*
 * Converts fields to and from JSON, with the codec picked at compile time by the field's type.
 * Each codec has the same four parts: get shows the value, set reads it, remap redirects object
 * references through a function, and hasRefs tells whether the type can hold such references. set
 * returns an empty text on success, or else a message and leaves the field unchanged. Containers
 * and component references build on the codecs of what they hold.
 */
#pragma once
// How each kind of field reads from a scene file or the harness and shows as JSON.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/json_float.h"
#include "engine/math.h"

namespace eng {

using json = nlohmann::json;

// Declared without a body, so a field of a type that has no codec fails to compile. The second
// parameter is there for the enable_if conditions below.
template <class T, class = void>
struct FieldCodec;

// Numbers of any width. bool is left out because its own codec takes only true and false.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static json get(const T& v) {
    if constexpr (std::is_same_v<T, float>)
      return jsonFloat(v);
    else
      return v;
  }
  static std::string set(T& v, const json& j, RefContext&) {
    if (!j.is_number()) return "expected a number";
    // The range is checked in 64 bits before narrowing. For a uint8_t, 300 fails against 255 and
    // -1 fails against 0. Negative values must be settled before the unsigned comparison, where -1
    // would turn into a huge number.
    if constexpr (std::is_integral_v<T>) {
      // Goes by how the number is written: 3.0 is refused although its value is whole.
      if (!j.is_number_integer()) return "expected a whole number";
      // Never wrapped into range.
      bool fits =
          j.is_number_unsigned()
              ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
              : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                    (j.get<int64_t>() < 0 || static_cast<uint64_t>(j.get<int64_t>()) <=
                                                 static_cast<uint64_t>(std::numeric_limits<T>::max()));
      if (!fits)
        return "expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
               std::to_string(std::numeric_limits<T>::max());
    } else {
      // Read as a double first, so that 1e39 is seen to be too large for a float instead of being
      // narrowed out of range.
      double d = j.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        return "expected a number within the range of a float";
    }
    v = j.get<T>();
    return "";
  }
  // Plain values hold no references, so there is nothing to redirect.
  static void remap(T&, const RemapFn&) {}
  static constexpr bool hasRefs = false;
};

template <>
struct FieldCodec<bool> {
  static json get(const bool& v) { return v; }
  static std::string set(bool& v, const json& j, RefContext&) {
    // The numbers 0 and 1 are not taken as a bool.
    if (!j.is_boolean()) return "expected true or false";
    v = j.get<bool>();
    return "";
  }
  static void remap(bool&, const RemapFn&) {}
  static constexpr bool hasRefs = false;
};

template <>
struct FieldCodec<std::string> {
  static json get(const std::string& v) { return v; }
  static std::string set(std::string& v, const json& j, RefContext&) {
    if (!j.is_string()) return "expected a text";
    v = j.get<std::string>();
    return "";
  }
  static void remap(std::string&, const RemapFn&) {}
  static constexpr bool hasRefs = false;
};

template <>
struct FieldCodec<Vec3> {
  static json get(const Vec3& v) { return json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)}); }
  static std::string set(Vec3& v, const json& j, RefContext&) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return "expected [x, y] or [x, y, z]";
    // Each element is checked as a double, before the narrowing to float below.
    for (auto& e : j)
      if (!e.is_number() || !std::isfinite(e.get<double>()) ||
          std::fabs(e.get<double>()) > std::numeric_limits<float>::max())
        return "expected numbers within the range of a float";
    // With two numbers z becomes 0, not the old z: [3, 4] gives (3, 4, 0).
    v = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.f};
    return "";
  }
  static void remap(Vec3&, const RemapFn&) {}
  static constexpr bool hasRefs = false;
};

template <>
struct FieldCodec<Color> {
  static json get(const Color& c) {
    return json::array({jsonFloat(c.r), jsonFloat(c.g), jsonFloat(c.b), jsonFloat(c.a)});
  }
  static std::string set(Color& c, const json& j, RefContext&);
  static void remap(Color&, const RemapFn&) {}
  static constexpr bool hasRefs = false;
};

template <>
struct FieldCodec<AudioClip> {
  // Only the name is shown; set works out the length again from it through makeClip.
  static json get(const AudioClip& c) { return c.name; }
  static std::string set(AudioClip& c, const json& j, RefContext&);
  static void remap(AudioClip&, const RemapFn&) {}
  static constexpr bool hasRefs = false;
};

template <>
struct FieldCodec<Ref<GameObject>> {
  static json get(const Ref<GameObject>& r) { return r ? json(r->path()) : json(nullptr); }
  static std::string set(Ref<GameObject>& r, const json& j, RefContext& ctx) {
    // null clears the reference, while a name that resolves to nothing is an error.
    if (j.is_null()) {
      r = nullptr;
      return "";
    }
    if (!j.is_string()) return "expected \"@path\" or \"#template\"";
    GameObject* o = ctx.resolve(j.get<std::string>());
    if (!o) return "no object " + j.get<std::string>();
    r = o;
    return "";
  }
  static void remap(Ref<GameObject>& r, const RemapFn& f) {
    // An empty reference is never passed to f. If f returns null, the reference becomes empty.
    if (r) r = f(r.get());
  }
  static constexpr bool hasRefs = true;
};

// A reference to a component is written as the path of its object, so the JSON does not tell apart
// two components of the same type on one object.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static json get(const Ref<C>& r) { return r ? json(r->gameObject->path()) : json(nullptr); }
  static std::string set(Ref<C>& r, const json& j, RefContext& ctx) {
    // The object is resolved into a local first, so r keeps its value if the object or the
    // component is not found.
    Ref<GameObject> o;
    std::string err = FieldCodec<Ref<GameObject>>::set(o, j, ctx);
    if (!err.empty()) return err;
    if (!o) {
      r = nullptr;
      return "";
    }
    C* c = o->GetComponent<C>();
    if (!c) return "object " + j.get<std::string>() + " has no " + C::Type().name;
    r = c;
    return "";
  }
  static void remap(Ref<C>& r, const RemapFn& f) {
    if (!r) return;
    GameObject* mapped = f(r->gameObject);
    // If the object maps to itself, r stays on exactly the component it had. Otherwise the
    // component is looked up anew on the mapped object, and r becomes empty if there is none.
    if (mapped != r->gameObject) r = mapped ? mapped->GetComponent<C>() : nullptr;
  }
  static constexpr bool hasRefs = true;
};

template <>
struct FieldCodec<Binding> {
  static json get(const Binding& b);
  static std::string set(Binding& b, const json& j, RefContext& ctx);
  static void remap(Binding& b, const RemapFn& f) {
    FieldCodec<Ref<GameObject>>::remap(b.target, f);
    // The argument can be an object as well, and needs the same redirecting as the target.
    if (auto* o = std::get_if<Ref<GameObject>>(&b.arg)) FieldCodec<Ref<GameObject>>::remap(*o, f);
  }
  static constexpr bool hasRefs = true;
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static json get(const std::vector<E>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(FieldCodec<E>::get(e));
    return a;
  }
  static std::string set(std::vector<E>& v, const json& j, RefContext& ctx) {
    if (!j.is_array()) return "expected an array";
    // Elements are read into a new vector, so one bad element leaves the whole old list in place.
    // The error names its index from 0, as in "element 2: expected a number"; nested lists add one
    // prefix per level.
    std::vector<E> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string err = FieldCodec<E>::set(out[i], j[i], ctx);
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
    }
    v = std::move(out);
    return "";
  }
  static void remap(std::vector<E>& v, const RemapFn& f) {
    for (auto& e : v) FieldCodec<E>::remap(e, f);
  }
  // A list can hold references exactly when its elements can.
  static constexpr bool hasRefs = FieldCodec<E>::hasRefs;
};

template <class E, size_t N>
struct FieldCodec<std::array<E, N>> {
  static json get(const std::array<E, N>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(FieldCodec<E>::get(e));
    return a;
  }
  static std::string set(std::array<E, N>& v, const json& j, RefContext& ctx) {
    // The length must match exactly; a shorter list is not filled up with defaults.
    if (!j.is_array() || j.size() != N) return "expected an array of " + std::to_string(N);
    std::array<E, N> out{};
    for (size_t i = 0; i < N; ++i) {
      std::string err = FieldCodec<E>::set(out[i], j[i], ctx);
      if (!err.empty()) return "element " + std::to_string(i) + ": " + err;
    }
    v = std::move(out);
    return "";
  }
  static void remap(std::array<E, N>& v, const RemapFn& f) {
    for (auto& e : v) FieldCodec<E>::remap(e, f);
  }
  static constexpr bool hasRefs = FieldCodec<E>::hasRefs;
};

}  // namespace eng

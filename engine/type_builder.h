/*
 * Turns member pointers and callables into the type-erased functions of a TypeInfo, so that fields
 * and messages can be reached by name through a plain Component reference. Calls chain on one
 * builder, and the conversion at the end copies out the finished table. The stored functions cast
 * to T without a check, so they must only be given a component of that type or one derived from
 * it.
 */
#pragma once
// Builds a component type's one table:
//   const TypeInfo& Foo::Type() {
//     static const TypeInfo t = TypeBuilder<Foo>("Foo").field("w", &Foo::w).message("LEFT", &Foo::LEFT);
//     return t;
//   }
//   QUARROW_COMPONENT(Foo)
#include <string>
#include <type_traits>

#include "engine/field_codec.h"
#include "engine/type_info.h"

namespace eng {

template <class T>
class TypeBuilder {
 public:
  // A type that cannot be default-constructed is given no create function.
  explicit TypeBuilder(std::string name) {
    t_.name = std::move(name);
    if constexpr (std::is_default_constructible_v<T>) t_.create = [] { return std::make_unique<T>(); };
  }

  // Takes the fields and messages of a base type's table (widgets share their base's). A field or
  // message declared after it under the same name takes the inherited one's place.
  TypeBuilder& inherit(const TypeInfo& base) {
    // Appends without matching names, so this belongs before the type's own fields and messages:
    // put() can only replace what is already listed. The copied functions cast to the base type,
    // which holds for a derived component too.
    t_.fields.insert(t_.fields.end(), base.fields.begin(), base.fields.end());
    t_.messages.insert(t_.messages.end(), base.messages.begin(), base.messages.end());
    return *this;
  }

  template <class C, class M>
  requires std::is_base_of_v<C, T> TypeBuilder& field(std::string name, M C::*mp) {
    using Codec = FieldCodec<M>;
    FieldInfo f;
    f.name = std::move(name);
    f.get = [mp](const Component& c) { return Codec::get(static_cast<const T&>(c).*mp); };
    f.set = [mp](Component& c, const nlohmann::json& j, RefContext& ctx) {
      return Codec::set(static_cast<T&>(c).*mp, j, ctx);
    };
    // Codecs for types without references get no remap function.
    if constexpr (Codec::hasRefs)
      f.remap = [mp](Component& c, const RemapFn& fn) { Codec::remap(static_cast<T&>(c).*mp, fn); };
    put(t_.fields, std::move(f));
    return *this;
  }

  // A read-only value computed for the harness.
  template <class F>
  TypeBuilder& readOnly(std::string name, F getter) {
    FieldInfo f;
    f.name = std::move(name);
    f.get = [getter](const Component& c) { return nlohmann::json(getter(static_cast<const T&>(c))); };
    // The scene loader takes a non-empty text from set as a fault, so a file that names this field
    // is refused with these words.
    f.set = [](Component&, const nlohmann::json&, RefContext&) { return std::string("read-only field"); };
    put(t_.fields, std::move(f));
    return *this;
  }

  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& message(std::string name, void (C::*fn)()) {
    return add(std::move(name), ArgKind::None, [fn](T& t, const MsgArg&) { (t.*fn)(); });
  }
  // The handler's parameter type picks the overload, and std::get needs the argument to hold the
  // kind recorded here as ArgKind.
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& message(std::string name, void (C::*fn)(int)) {
    return add(std::move(name), ArgKind::Int, [fn](T& t, const MsgArg& a) { (t.*fn)(std::get<int>(a)); });
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& message(std::string name, void (C::*fn)(float)) {
    return add(std::move(name), ArgKind::Float, [fn](T& t, const MsgArg& a) { (t.*fn)(std::get<float>(a)); });
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& message(std::string name, void (C::*fn)(bool)) {
    return add(std::move(name), ArgKind::Bool, [fn](T& t, const MsgArg& a) { (t.*fn)(std::get<bool>(a)); });
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& message(std::string name, void (C::*fn)(std::string)) {
    return add(std::move(name), ArgKind::String,
               [fn](T& t, const MsgArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& message(std::string name, void (C::*fn)(const std::string&)) {
    return add(std::move(name), ArgKind::String,
               [fn](T& t, const MsgArg& a) { (t.*fn)(std::get<std::string>(a)); });
  }
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& message(std::string name, void (C::*fn)(GameObject*)) {
    return add(std::move(name), ArgKind::Object,
               [fn](T& t, const MsgArg& a) { (t.*fn)(std::get<Ref<GameObject>>(a).get()); });
  }

  operator TypeInfo() const { return t_; }

 private:
  template <class F>
  TypeBuilder& add(std::string name, ArgKind k, F f) {
    MessageInfo m;
    m.name = std::move(name);
    m.arg = k;
    m.call = [f](Component& c, const MsgArg& a) { f(static_cast<T&>(c), a); };
    put(t_.messages, std::move(m));
    return *this;
  }
  // Replacing in place keeps the order: declaring b again in a, b, c leaves the new b second.
  template <class E>
  static void put(std::vector<E>& list, E e) {
    for (auto& old : list)
      if (old.name == e.name) {
        old = std::move(e);
        return;
      }
    list.push_back(std::move(e));
  }
  TypeInfo t_;
};

}  // namespace eng

// Builds and registers the table during static initialisation; the comma makes the initialiser
// true whatever registerType returns. T is pasted into the variable's name, so it must be a plain,
// unqualified name.
#define QUARROW_COMPONENT(T) \
  static const bool quarrow_registered_##T = (::eng::registerType(T::Type()), true);

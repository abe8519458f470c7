/*
 * Binds each name to a getter and a setter over a static member of Vars, in one table that
 * varsToJson walks to build its snapshot. The setters write straight into the live state, with no
 * saving to the preference store.
 */
#include "state/vars_fields.h"

#include "engine/field_codec.h"
#include "state/vars.h"

namespace {

using json = nlohmann::json;

// FieldCodec's set wants a context for looking up objects; here every lookup answers null.
struct NoRefs : eng::RefContext {
  eng::GameObject* resolve(const std::string&) override { return nullptr; }
};

template <class T>
VarField var(const char* name, T& v) {
  // Capturing v by reference is sound because the members of Vars are static and outlive this
  // call.
  return {name, [&v] { return eng::FieldCodec<T>::get(v); },
          [&v](const json& j) {
            NoRefs none;
            return eng::FieldCodec<T>::set(v, j, none);
          }};
}

}  // namespace

const std::vector<VarField>& varFields() {
  // soundSource is an object, so it is reported only as its name or null, and its setter always
  // refuses.
  static const std::vector<VarField> f = {
      {"soundSource", [] { return Vars::soundSource ? json("soundSource") : json(nullptr); },
       [](const json&) { return std::string("soundSource cannot be set"); }, false},
      var("bgm", Vars::bgm),
      var("snd", Vars::snd),
      var("playTime", Vars::playTime),
      var("screenWid", Vars::screenWid),
      var("resize", Vars::resize),
      var("hand", Vars::hand),
      var("levelArr", Vars::levelArr),
      var("curLevel", Vars::curLevel),
      var("selectLevel", Vars::selectLevel),
      var("maxStage", Vars::maxStage),
      var("starCount", Vars::starCount),
      var("iapCost", Vars::iapCost),
      var("isIAP", Vars::isIAP),
      var("level", Vars::level),
      var("maxLevel", Vars::maxLevel),
      var("levelCount", Vars::levelCount),
      var("isTest", Vars::isTest),
      var("isCrash", Vars::isCrash),
      var("countryCode", Vars::countryCode),
  };
  return f;
}

json varsToJson() {
  json j = json::object();
  for (auto& f : varFields()) j[f.name] = f.get();
  return j;
}

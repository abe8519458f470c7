// The harness commands the engine answers by itself: time, input, messages, objects, events.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "app/harness.h"
#include "app/harness_args.h"
#include "engine/json_float.h"
#include "engine/key_bindings.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/widget.h"
#include "engine/world.h"

namespace harness {
namespace {

using json = nlohmann::json;
using Args = std::vector<std::string>;

json vec(const eng::Vec3& v) {
  return json::array({eng::jsonFloat(v.x), eng::jsonFloat(v.y), eng::jsonFloat(v.z)});
}

// Lists the object's state in a fixed key order, which ordered_json keeps. The sprite, label,
// alpha and color keys appear only when the object has the matching component, so a reader must
// test for them. It serves both as the answer for a bare path and as the fallback source of fields
// in readField.
nlohmann::ordered_json describe(const eng::GameObject& o) {
  nlohmann::ordered_json j = {{"name", o.name},
                              {"active", o.activeSelf()},
                              {"pos", vec(o.localPosition)},
                              {"scale", vec(o.localScale)}};
  if (auto* s = o.GetComponent<eng::UISprite>()) j["sprite"] = s->spriteName;
  if (auto* l = o.GetComponent<eng::UILabel>()) j["label"] = l->text;
  if (auto* w = o.GetComponent<eng::UIWidget>()) {
    j["alpha"] = eng::jsonFloat(w->alpha());
    j["color"] = json::array({eng::jsonFloat(w->color.r), eng::jsonFloat(w->color.g),
                              eng::jsonFloat(w->color.b), eng::jsonFloat(w->color.a)});
  }
  nlohmann::ordered_json ch = nlohmann::ordered_json::array();
  for (auto& c : o.children()) ch.push_back(c->name);
  j["children"] = ch;
  return j;
}

// PATH.FIELD[.FIELD…] as JSON; an error text when there is no such object or field.
std::string readField(Context& c, const std::string& arg, nlohmann::ordered_json& out) {
  std::string path;
  std::vector<std::string> fields;
  if (!splitPath(arg, true, path, fields)) return "text after the closing quote of " + arg;
  eng::GameObject* o = c.object(path);
  if (!o) return "no object " + path;
  for (auto& f : fields)
    if (f.empty()) return "empty field name in " + arg;
  if (fields.empty()) {
    out = describe(*o);
    return "";
  }
  const eng::FieldInfo* f = nullptr;
  const eng::Component* owner = nullptr;
  // The first component whose type declares the field wins. cmdSet searches in the same order, so
  // get and set reach the same component. The owner is kept because the FieldInfo belongs to the
  // type and needs an instance to read from.
  for (auto& comp : o->components())
    if ((f = comp->typeInfo().field(fields[0]))) {
      owner = comp.get();
      break;
    }
  if (f) {
    // The value goes through its text form to become an ordered_json, the type the steps below
    // walk through.
    out = nlohmann::ordered_json::parse(f->get(*owner).dump());
  } else {
    // The object's own keys (pos, scale, active, sprite, label, …) read like fields too.
    nlohmann::ordered_json d = describe(*o);
    if (!d.contains(fields[0])) return "no field " + fields[0] + " on " + path;
    out = d[fields[0]];
  }
  // The remaining names walk down into the value, one level each. With pos at [3,4,5], Cube.pos.1
  // first sets out to the array and then to 4. An index outside the array, or a name on a plain
  // number, ends in the error.
  for (size_t i = 1; i < fields.size(); ++i) {
    const std::string& k = fields[i];
    long idx;
    // The element is copied into a temporary before the assignment, since it lives inside the very
    // value that is being replaced.
    if (out.is_array() && parseLong(k, idx) && idx >= 0 && static_cast<size_t>(idx) < out.size())
      out = nlohmann::ordered_json(out[static_cast<size_t>(idx)]);
    else if (out.is_object() && out.contains(k))
      out = nlohmann::ordered_json(out[k]);
    else
      return "no field " + k + " in " + arg;
  }
  return "";
}

// A scene of the build, or one of the test scenes; the other data files (the build list, the shared
// templates) are no scenes.
bool isScene(const eng::World& w, const std::string& name) {
  const auto& b = w.buildScenes();
  if (std::find(b.begin(), b.end(), name) != b.end()) return true;
  // The name becomes part of a file path below, so a slash or a leading dot is refused to keep it
  // a direct child of extraScenesDir.
  if (w.extraScenesDir.empty() || name.empty() || name.find('/') != std::string::npos || name[0] == '.')
    return false;
  struct stat st {};
  return ::stat((w.extraScenesDir + "/" + name + ".json").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string cmdScene(Context& c, const Args& a) {
  if (a.size() != 1) return "scene NAME or scene INDEX";
  long idx;
  std::string name = a[0];
  // The quotes come off before the number test, so a quoted "3" is taken as a build index too.
  if (name.size() > 1 && name[0] == '"') name = name.substr(1, name.size() - 2);
  if (parseLong(name, idx)) {
    const auto& b = c.world.buildScenes();
    if (idx < 0 || static_cast<size_t>(idx) >= b.size()) return "no scene at build index " + name;
    name = b[static_cast<size_t>(idx)];
  }
  // Checked before LoadScene, so a wrong name leaves the running scene as it is. A name that came
  // from an index passes, as isScene looks in the same build list.
  if (!isScene(c.world, name)) return "no scene " + name + " in the build";
  c.world.LoadScene(name);
  c.world.step();  // the load happens at the end of this frame
  // Both tests are needed: the name shows that the switch took place, lastLoadOk that the load
  // itself succeeded. The second step is run only after that.
  if (c.world.sceneName() != name || !c.world.lastLoadOk) return "scene " + name + " could not be loaded";
  c.world.step();  // its first frame: Start and the first Update
  return "";
}

std::string cmdFrames(Context& c, const Args& a) {
  long n;
  if (a.size() != 1 || !parseLong(a[0], n) || n < 0) return "frames N";
  // Refused here with an error, because runFrames would silently cut the number down to maxFrames
  // and the script would go on too early.
  if (n > c.maxFrames) return "frames: at most " + std::to_string(c.maxFrames) + " at once";
  c.runFrames(n);
  return "";
}

std::string cmdWait(Context& c, const Args& a) {
  double s;
  if (a.size() != 1 || !parseNumber(a[0], s) || s < 0) return "wait SECONDS";
  // The frame length is raised to at least one microsecond, so the division below cannot divide by
  // zero.
  int64_t span = eng::secondsToMicros(s), dt = std::max<int64_t>(1, c.world.deltaMicros());
  // The quotient rounds down while a remainder costs one more frame: 50000 microseconds at 20000 a
  // frame give 2, yet take 3 frames. Refusing from maxFrames upwards leaves room for that extra
  // frame.
  if (span / dt >= c.maxFrames) return "wait: at most " + std::to_string(c.maxFrames) + " frames at once";
  // The world's clock ends the wait, not a frame count, so a wait of 0 runs no frame.
  int64_t target = c.world.nowMicros() + span;
  while (c.world.nowMicros() < target) c.world.step();
  return "";
}

std::string cmdUntil(Context& c, const Args& a) {
  long max;
  if (a.size() < 3 || !parseLong(a.back(), max) || max < 0) return "until PATH.FIELD VALUE MAX";
  if (max > c.maxFrames) return "until: MAX is at most " + std::to_string(c.maxFrames);
  // VALUE is every token between the path and MAX, joined with blanks, so [1, 2] may be written
  // without quotes around it. The size test above guarantees at least one such token.
  json want = json::parse(rest(Args(a.begin() + 1, a.end() - 1), 0), nullptr, false);
  if (want.is_discarded()) return "until: VALUE must be JSON";
  // The value is read before any step, so a match at the start answers 0 frames and a MAX of 0
  // only tests the present state. With a MAX of 5 there are up to 5 steps and 6 readings.
  for (long n = 0;; ++n) {
    nlohmann::ordered_json haveO;
    std::string err = readField(c, a[0], haveO);
    // Converted to plain json, the type of want, in which the order of an object's keys does not
    // matter for the comparison.
    json have = json::parse(haveO.dump());
    if (!err.empty()) return err;
    // Numbers match by value, so a VALUE of 1 matches a field that holds 1.0. There is no
    // tolerance: a fraction must be given exactly as the field reads.
    bool same =
        have == want || (have.is_number() && want.is_number() && have.get<double>() == want.get<double>());
    if (same) {
      c.answer({{"frames", n}});
      return "";
    }
    if (n >= max)
      return "until: " + a[0] + " is " + have.dump() + " after " + std::to_string(max) + " frames";
    c.world.step();
  }
}

std::string cmdDt(Context& c, const Args& a) {
  double s;
  if (a.size() != 1 || !parseNumber(a[0], s) || s <= 0 || s > 10) return "dt SECONDS";
  c.world.setDeltaTime(s);
  return "";
}

// A desktop key the harness may press by name beyond the game's own: a letter or digit, F1-F12, or
// one of a few others, as the window's keyboard names them.
bool desktopKeyName(const std::string& n) {
  static const char* const others[] = {"Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",
                                       "Right Alt",  "Tab",         "Delete",    "Insert",     "F11"};
  // The cast is needed because isalnum is undefined for negative values, which a plain char may
  // hold for bytes beyond ASCII.
  if (n.size() == 1) return std::isalnum(static_cast<unsigned char>(n[0])) != 0;
  if (n.size() <= 3 && n[0] == 'F') {
    int f = 0;
    return parseInt(n.substr(1), f) && f >= 1 && f <= 12;
  }
  return std::find(std::begin(others), std::end(others), n) != std::end(others);
}

// `key down|up|tap NAME`: a game key by its own name, or any other desktop key as the key map binds
// it. Either way the settings see the desktop's name of the key, as the window reports it.
std::string cmdKey(Context& c, const Args& a) {
  if (a.size() != 2) return "key down|up|tap NAME";
  std::string name = a[1];
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  eng::Key k = eng::keyFromName(name);
  // Shift is the one game key name translated here; the desktop tells the left key from the right
  // one.
  std::string desktop = name == "Shift" ? "Left Shift" : name;
  // Count means that no game key has this name. The bindings are then searched for an action that
  // lists it, and as the loops do not stop at a match, the last one decides.
  if (k == eng::Key::Count) {
    if (!desktopKeyName(name)) return "unknown key " + a[1];
    for (const eng::KeyAction& b : c.world.input.bindings())
      for (const std::string& n : b.keys)
        if (eng::sameKeyName(n, name)) k = b.key;
  }
  // The desktop name is reported on a press only, and before the key event itself.
  auto press = [&](bool down) {
    if (down) c.world.input.keyNameEvent(desktop);
    c.world.input.keyEvent(k, down);
  };
  if (a[0] == "down")
    press(true);
  else if (a[0] == "up")
    press(false);
  else if (a[0] == "tap") {
    // No frame runs between the two events. To hold a key for some frames, a script uses key down,
    // frames N and key up.
    press(true);
    press(false);
  } else
    return "key down|up|tap NAME";
  return "";
}

// `text "…"`: typed text, as the keyboard would give it (a JSON string).
std::string cmdText(Context& c, const Args& a) {
  // splitArgs leaves quotes and escapes in the token, which is what makes it valid JSON here.
  nlohmann::json j = nlohmann::json::parse(rest(a, 0), nullptr, false);
  if (!j.is_string()) return "text \"TEXT\" (a JSON string)";
  c.world.input.textEvent(j.get<std::string>());
  return "";
}

std::string cmdTouch(Context& c, const Args& a) {
  int id;
  if (a.size() < 2 || !parseInt(a[1], id)) return "touch down|move ID X Y, touch up ID";
  if (a[0] == "up") {
    if (a.size() != 2) return "touch up ID";
    // An up command carries no coordinates, so the touch ends where it last was. An id with no
    // current touch ends at the default Vec2.
    const eng::Touch* t = c.world.input.touchById(id);
    eng::Vec2 p = t ? t->position : eng::Vec2{};
    c.world.input.touchEvent(id, eng::TouchPhase::Ended, p);
    return "";
  }
  eng::Vec2 p;
  if (a.size() != 4 || !parseFloat(a[2], p.x) || !parseFloat(a[3], p.y)) return "touch down|move ID X Y";
  if (a[0] == "down")
    c.world.input.touchEvent(id, eng::TouchPhase::Began, p);
  else if (a[0] == "move")
    c.world.input.touchEvent(id, eng::TouchPhase::Moved, p);
  else
    return "touch down|move ID X Y, touch up ID";
  return "";
}

// Shared lookup of press, release and click. The area may be used only when the returned text is
// empty; on an error it can be null.
std::string touchArea(Context& c, const Args& a, eng::TouchArea*& area) {
  if (a.size() != 1) return "PATH";
  std::string path;
  std::vector<std::string> fields;
  if (!splitPath(a[0], false, path, fields)) return "a PATH, without fields: " + a[0];
  eng::GameObject* o = c.object(path);
  if (!o) return "no object " + path;
  area = o->GetComponent<eng::TouchArea>();
  if (!area) return path + " has no touch area";
  return "";
}

std::string cmdPress(Context& c, const Args& a) {
  eng::TouchArea* t = nullptr;
  std::string err = touchArea(c, a, t);
  if (err.empty()) t->press();
  return err;
}

std::string cmdRelease(Context& c, const Args& a) {
  eng::TouchArea* t = nullptr;
  std::string err = touchArea(c, a, t);
  if (err.empty()) t->release(true);
  return err;
}

std::string cmdClick(Context& c, const Args& a) {
  eng::TouchArea* t = nullptr;
  std::string err = touchArea(c, a, t);
  if (!err.empty()) return err;
  // Handlers run by the press may destroy the touch area, which would leave the plain pointer
  // dangling. The Ref is tested afterwards, and the release is skipped when the area is gone.
  eng::Ref<eng::TouchArea> keep(t);
  t->press();
  if (keep) keep->release(true);
  return "";
}

std::string cmdSend(Context& c, const Args& a) {
  if (a.size() < 2 || a.size() > 3) return "send PATH MESSAGE [ARG]";
  std::string path;
  std::vector<std::string> fields;
  if (!splitPath(a[0], false, path, fields)) return "send: a PATH, without fields: " + a[0];
  eng::GameObject* o = c.object(path);
  if (!o) return "no object " + path;
  eng::MsgArg arg;
  std::string err;
  // With no ARG, rest gives an empty text, which parseMsgArg turns into the empty argument.
  if (!parseMsgArg(rest(a, 2), arg, err)) return err;
  // Every handler of the message must take the argument as given: a whole number for a whole
  // number, nothing where it takes nothing.
  eng::ArgKind have = eng::argKindOf(arg);
  bool any = false;
  // All components are checked before anything is sent, so a mismatch in a later one does not
  // leave the message half delivered.
  for (auto& comp : o->components()) {
    const eng::MessageInfo* m = comp->typeInfo().message(a[1]);
    if (!m) continue;
    any = true;
    // A whole number also fits a handler that takes a float, so 3 need not be written 3.0. The
    // reverse does not hold: 3.0 is refused where a whole number is wanted.
    bool fits = have == m->arg || (m->arg == eng::ArgKind::Float && have == eng::ArgKind::Int);
    if (!fits)
      return "send: " + a[1] + " takes " + eng::argKindName(m->arg) + ", not " + eng::argKindName(have);
  }
  if (!any) return path + " has no message " + a[1];
  // The loop above has already reported a message without a handler, so SendMessage need not
  // insist on a receiver.
  o->SendMessage(a[1], arg, eng::SendOptions::DontRequireReceiver);
  return "";
}

std::string cmdGet(Context& c, const Args& a) {
  if (a.size() != 1) return "get PATH[.FIELD…]";
  nlohmann::ordered_json out;
  std::string err = readField(c, a[0], out);
  if (err.empty()) c.answerOrdered(out);
  return err;
}

// "@path" names a scene object and "#name" a template, as in a scene file.
struct WorldRefs : eng::RefContext {
  eng::World& w;
  explicit WorldRefs(eng::World& world) : w(world) {}
  eng::GameObject* resolve(const std::string& ref) override {
    // A lone @ or # carries no name, so it resolves to nothing.
    if (ref.size() < 2) return nullptr;
    if (ref[0] == '#') return w.findTemplate(ref.substr(1));
    return ref[0] == '@' ? w.findPath(ref.substr(1)) : nullptr;
  }
};

std::string cmdSet(Context& c, const Args& a) {
  if (a.size() < 2) return "set PATH.FIELD VALUE";
  std::string path;
  std::vector<std::string> fields;
  // Exactly one field name is taken. get can read Cube.pos.0, but a part of a value cannot be set
  // by itself; the whole field has to be given.
  if (!splitPath(a[0], true, path, fields) || fields.size() != 1 || fields[0].empty())
    return "set PATH.FIELD VALUE (one field)";
  eng::GameObject* o = c.object(path);
  if (!o) return "no object " + path;
  json v = json::parse(rest(a, 1), nullptr, false);
  if (v.is_discarded()) return "set: VALUE must be JSON";
  for (auto& comp : o->components())
    if (const eng::FieldInfo* f = comp->typeInfo().field(fields[0])) {
      WorldRefs refs(c.world);
      std::string err = f->set(*comp, v, refs);
      return err.empty() ? "" : "set " + a[0] + ": " + err;
    }
  // There is no fallback to the keys of describe as in readField: pos or active can be read on any
  // object, but set only where a component declares a field of that name.
  return "no field " + fields[0] + " on " + path;
}

std::string cmdEvents(Context& c, const Args& a) {
  if (!a.empty()) return "events takes no argument";
  // Made an array from the start, so that having no events answers [] and not null.
  json arr = json::array();
  for (auto& e : c.world.takeEvents()) arr.push_back(std::move(e));
  c.answer(arr);
  return "";
}

std::string cmdApp(Context& c, const Args& a) {
  if (a.size() != 1) return "app pause|resume|quit";
  if (a[0] == "pause" || a[0] == "resume") {
    // The flag is set before the notification, so code that runs in response already sees the new
    // state.
    c.world.appHidden = a[0] == "pause";
    c.world.notifyPause(a[0] == "pause");
  } else if (a[0] == "quit")
    c.world.notifyQuit();
  else
    return "app pause|resume|quit";
  return "";
}

// The text is a marker, not an error: run compares it before it reports errors, then returns 0
// without reading the rest of the script.
std::string cmdQuit(Context&, const Args&) {
  return "__quit__";
}

// Runs while the program's static objects are initialised, before any script is read. The command
// map is a local static inside a function, so it exists by then whatever order the source files
// are initialised in.
const bool registered = [] {
  registerCommand("scene", cmdScene);
  registerCommand("frames", cmdFrames);
  registerCommand("wait", cmdWait);
  registerCommand("until", cmdUntil);
  registerCommand("dt", cmdDt);
  registerCommand("key", cmdKey);
  registerCommand("text", cmdText);
  registerCommand("touch", cmdTouch);
  registerCommand("press", cmdPress);
  registerCommand("release", cmdRelease);
  registerCommand("click", cmdClick);
  registerCommand("send", cmdSend);
  registerCommand("get", cmdGet);
  registerCommand("set", cmdSet);
  registerCommand("events", cmdEvents);
  registerCommand("app", cmdApp);
  registerCommand("quit", cmdQuit);
  return true;
}();

}  // namespace
}  // namespace harness

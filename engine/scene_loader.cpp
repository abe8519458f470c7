/*
 * Turns a parsed scene document into live objects in two passes: makeObject walks the entries and
 * creates objects and components, queueing each component's JSON, and setFields later applies the
 * queued values, when the objects they refer to exist. Templates go through both passes before the
 * scene's objects are made. Entries that name a parent are attached last. loadObjectsJson wraps
 * this: it takes everything back through undo on a fault, and wakes the top-level objects on
 * success. loadObjectsFile adds reading, parsing and an optional store of parsed files.
 */
#include "engine/scene_loader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/field_codec.h"
#include "engine/world.h"

namespace eng {

using json = nlohmann::json;

namespace {

struct PendingComponent {
  Component* comp;
  // Borrowed from the document, which has to stay alive and unchanged until setFields has run.
  const json* entry;
  std::string where;
  GameObject* scope;  // the template root for references inside a template
};

// Serves one load: the lists of what was made, the queue of fields and the error text all belong
// to a single build. It is also the context that fields use to look up their references, with
// scope_ telling resolve where to start.
class Loader : public RefContext {
 public:
  Loader(World& w, std::string file) : w_(w), file_(std::move(file)) {}

  // Stops at the first fault and returns false with error_ set, leaving what was made so far for
  // undo.
  bool build(const json& doc, bool templatesOnly) {
    if (!doc.is_object()) return fail("", "the file is not a JSON object");
    if (doc.contains("templates")) {
      if (!doc["templates"].is_array()) return fail("templates", "expected an array");
      for (auto& t : doc["templates"]) {
        GameObject* root = nullptr;
        if (!makeObject(t, nullptr, true, nullptr, root)) return false;
        if (templatesOnly) w_.DontDestroyOnLoad(root);
      }
      // The templates are whole before the file's objects copy them.
      if (!setFields()) return false;
    }
    if (!templatesOnly && doc.contains("objects")) {
      if (!doc["objects"].is_array()) return fail("objects", "expected an array");
      for (auto& o : doc["objects"]) {
        GameObject* made = nullptr;
        if (!makeObject(o, nullptr, false, nullptr, made)) return false;
      }
    }
    // Fields last, once every object they may name exists.
    if (!setFields()) return false;
    // Done after all entries are made, so a parent may stand later in the file than its child. The
    // scope is empty here, so an \"@\" name is looked up in the world.
    for (auto& [obj, parentRef, where] : reparent_) {
      scope_ = nullptr;
      GameObject* parent = resolve(parentRef);
      if (!parent) return fail(where, "no parent " + parentRef);
      obj->SetParent(parent);
    }
    return true;
  }

  // Applies the queued entries in the order they were met. Each runs under its own scope, so the
  // same \"@name\" can mean one object inside a template and another in the scene. The queue is
  // emptied at the end because build calls this twice, and the templates' fields must not be set
  // again in the second call.
  bool setFields() {
    for (auto& p : pending_) {
      scope_ = p.scope;
      for (auto& [key, value] : p.entry->items()) {
        // Already used by makeObject to pick the component; it is not a field.
        if (key == "type") continue;
        const FieldInfo* f = p.comp->typeInfo().field(key);
        if (!f) return fail(p.where, p.comp->typeInfo().name + " has no field \"" + key + "\"");
        std::string err = f->set(*p.comp, value, *this);
        if (!err.empty()) return fail(p.where, p.comp->typeInfo().name + "." + key + ": " + err);
      }
    }
    pending_.clear();
    scope_ = nullptr;
    return true;
  }

  // Only top-level entries are listed, as their children go with them. detach hands over ownership
  // of a template, which is destroyed as soon as the pointer leaves the loop body.
  void undo() {
    for (GameObject* o : objects_) {
      w_.Destroy(o);
    }
    objects_.clear();
    for (GameObject* t : templates_) {
      std::unique_ptr<GameObject> gone = w_.detach(t);
    }
    templates_.clear();
  }

  const std::vector<GameObject*>& objects() const { return objects_; }
  const std::string& error() const { return error_; }

  // Returns null for a reference it cannot place, including a bare \"#\" or \"@\". For \"#\", this
  // file's own templates come before those already in the world. For \"@\" with scope \"shop\",
  // \"@shop\" is the root, \"@shop/close\" is tried as a path below it, and \"@close\" is searched
  // for through its whole tree; what is not found there is looked up in the world.
  GameObject* resolve(const std::string& ref) override {
    if (ref.size() < 2) return nullptr;
    std::string name = ref.substr(1);
    if (ref[0] == '#') {
      for (GameObject* t : templates_)
        if (t->name == name) return t;
      return w_.findTemplate(name);
    }
    if (ref[0] != '@') return nullptr;
    if (scope_) {
      if (name == scope_->name) return scope_;
      std::string prefix = scope_->name + "/";
      if (name.rfind(prefix, 0) == 0)
        if (GameObject* o = scope_->FindChild(name.substr(prefix.size()))) return o;
      if (GameObject* o = findNamed(scope_, name)) return o;
    }
    return w_.findPath(name);
  }

 private:
  // Depth first, parent before children, so with duplicate names the first one in that order wins.
  static GameObject* findNamed(GameObject* root, const std::string& name) {
    if (root->name == name) return root;
    for (auto& c : root->children())
      if (GameObject* o = findNamed(c.get(), name)) return o;
    return nullptr;
  }

  bool fail(const std::string& where, const std::string& what) {
    error_ = "scene file " + file_ + (where.empty() ? "" : ", entry " + where) + ": " + what;
    return false;
  }

  static bool readVec(const json& j, Vec3& v) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (auto& e : j)
      if (!e.is_number()) return false;
    // With two numbers the old z stays: [3, 4] over (0, 0, 5) gives (3, 4, 5). On a refusal v is
    // left as it was.
    v = {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : v.z};
    return true;
  }

  // Looks at direct children only and takes the first of that name; deeper ones are reached
  // through nested child entries.
  static GameObject* ownChild(GameObject* parent, const std::string& name) {
    for (auto& c : parent->children())
      if (c->name == name) return c.get();
    return nullptr;
  }

  // `inCopy`: the parent came from a template, so an entry named as one of its children changes that
  // child instead of adding one (the per-scene overrides of a shared template).
  bool makeObject(const json& j, GameObject* parent, bool isTemplate, GameObject* scope, GameObject*& out,
                  bool inCopy = false) {
    if (!j.is_object()) return fail(parent ? parent->path() : "", "an object entry must be a JSON object");
    std::string name = j.value("name", std::string());
    std::string where = (parent ? parent->path() + "/" : "") + (name.empty() ? "?" : name);
    // A misspelt key is refused with its place in the file, where it would otherwise be passed
    // over in silence.
    for (auto& [key, value] : j.items()) {
      static const char* known[] = {"name",       "pos",      "scale",    "rot",   "active",
                                    "components", "children", "instance", "parent"};
      bool ok = false;
      for (const char* k : known) ok = ok || key == k;
      if (!ok) return fail(where, "unknown key \"" + key + "\"");
    }
    bool copied = j.contains("instance");
    // An entry is one of three cases: \"instance\" makes a copy, a name already among a copied
    // parent's children changes that child, and the rest create a new object. \"instance\" comes
    // first, so such an entry adds a copy even if a child has the same name.
    GameObject* o = !copied && inCopy && parent && !name.empty() ? ownChild(parent, name) : nullptr;
    bool changed = o != nullptr;
    if (copied) {
      if (!j["instance"].is_string()) return fail(where, "instance must be \"#template\"");
      GameObject* t = resolve(j["instance"].get<std::string>());
      // Checked apart from null, since an \"@\" reference can resolve to an ordinary scene object.
      if (!t || !t->isTemplate()) return fail(where, "no template " + j["instance"].get<std::string>());
      // The copy is made as a template child first, so nothing wakes before the scene is complete.
      o = copyTemplate(t, parent, isTemplate);
      if (!name.empty()) o->name = name;
    } else if (!changed) {
      if (name.empty()) return fail(where, "an object needs a name");
      o = isTemplate && !parent ? w_.CreateTemplate(name) : w_.CreateObject(name, parent);
    }
    // The first object of a template becomes the scope for everything below it; scene entries keep
    // a null scope.
    if (!scope && isTemplate) scope = o;
    // Listed before the rest of the entry is read, so that undo finds the object if a later key is
    // faulty.
    if (!parent) (isTemplate ? templates_ : objects_).push_back(o);
    if (j.contains("pos") && !readVec(j["pos"], o->localPosition))
      return fail(where, "pos must be [x, y] or [x, y, z]");
    if (j.contains("scale") && !readVec(j["scale"], o->localScale))
      return fail(where, "scale must be [x, y] or [x, y, z]");
    if (j.contains("rot")) {
      if (!j["rot"].is_number()) return fail(where, "rot must be a number");
      o->localRotation = j["rot"].get<float>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return fail(where, "active must be true or false");
      if (j["active"].get<bool>() != o->activeSelf()) o->SetActive(j["active"].get<bool>());
    }
    if (j.contains("parent")) {
      if (!j["parent"].is_string() || parent) return fail(where, "parent is only for top-level entries");
      // Kept as text, since the parent may not exist yet.
      reparent_.push_back({o, j["parent"].get<std::string>(), where});
    }
    if (j.contains("components")) {
      if (!j["components"].is_array()) return fail(where, "components must be an array");
      for (auto& c : j["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return fail(where, "a component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        const TypeInfo* t = findType(type);
        if (!t) return fail(where, "unknown component \"" + type + "\"");
        // An instance entry may set fields of a component its template already has.
        Component* comp = copied || changed ? o->GetComponent(type) : nullptr;
        if (!comp) comp = addDeferred(o, *t);
        if (!comp) return fail(where, "component \"" + type + "\" cannot be added");
        pending_.push_back({comp, &c, where + " (" + type + ")", scope});
      }
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) return fail(where, "children must be an array");
      // In a copy, each child listed after the first goes right after the one listed before it, so a
      // scene sets the drawing order of what it adds or changes (the first one, if added, goes last).
      GameObject* before = nullptr;
      for (auto& ch : j["children"]) {
        GameObject* child = nullptr;
        if (!makeObject(ch, o, isTemplate, scope, child, copied || changed)) return false;
        if ((copied || changed) && before) {
          size_t at = before->GetSiblingIndex();
          // A child standing before its predecessor shifts it down by one on leaving its place:
          // with before at 2 and child at 0, before slides to 1 and the right index is 2, not 3. A
          // child from further back leaves before where it is, so it goes to at + 1.
          child->SetSiblingIndex(child->GetSiblingIndex() < at ? at : at + 1);
        }
        before = child;
      }
    }
    out = o;
    return true;
  }

  Component* addDeferred(GameObject* o, const TypeInfo& t) {
    // Added like any component; Awake waits for the whole scene (see loadObjectsJson).
    return o->AddComponent(t);
  }

  GameObject* copyTemplate(GameObject* t, GameObject* parent, bool isTemplate) {
    if (isTemplate) {
      // A template inside a template: a plain copy in template space.
      GameObject* holder = parent ? parent : w_.CreateTemplate("__holder");
      GameObject* c = w_.Instantiate(t, holder);
      if (!parent) {
        c->SetParent(nullptr);
        std::unique_ptr<GameObject> gone = w_.detach(holder);
      }
      return c;
    }
    GameObject* c = w_.Instantiate(t, parent);
    return c;
  }

  World& w_;
  std::string file_;
  std::string error_;
  GameObject* scope_ = nullptr;
  std::vector<PendingComponent> pending_;
  std::vector<GameObject*> objects_;
  std::vector<GameObject*> templates_;
  struct Reparent {
    GameObject* obj;
    std::string parentRef;
    std::string where;
  };
  std::vector<Reparent> reparent_;
};

}  // namespace

bool loadObjectsJson(World& w, const json& doc, const std::string& fileName, bool templatesOnly,
                     std::string& error) {
  Loader loader(w, fileName);
  bool ok;
  // Raised for the whole build and lowered before awakeTree, so objects are woken only when fields
  // and parents are in place.
  ++w.loading;
  ok = loader.build(doc, templatesOnly);
  --w.loading;
  if (!ok) {
    error = loader.error();
    loader.undo();
    return false;
  }
  for (GameObject* o : loader.objects()) w.awakeTree(o);
  return true;
}

namespace {

// Null until keepParsedSceneFiles is called, which also serves as the switch for keeping parses.
// Keyed by the full path as given.
std::map<std::string, json>* g_keptParses = nullptr;

}  // namespace

void keepParsedSceneFiles() {
  if (!g_keptParses) g_keptParses = new std::map<std::string, json>();
}

bool loadObjectsFile(World& w, const std::string& path, bool templatesOnly, std::string& error) {
  std::string fileName = path;
  if (auto slash = path.find_last_of('/'); slash != std::string::npos) fileName = path.substr(slash + 1);
  if (g_keptParses)
    if (auto it = g_keptParses->find(path); it != g_keptParses->end())
      return loadObjectsJson(w, it->second, fileName, templatesOnly, error);
  std::ifstream in(path);
  if (!in) {
    error = "scene file " + path + ": cannot be read";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  // The last two arguments ask for a discarded value instead of an exception on bad input, and
  // allow comments in the file.
  json doc = json::parse(ss.str(), nullptr, false, true);
  if (doc.is_discarded()) {
    error = "scene file " + path + ": not valid JSON";
    return false;
  }
  if (g_keptParses) {
    // References into a std::map survive later insertions, so this one holds for the whole load. A
    // file that fails to parse never gets here and is read again next time.
    const json& kept = (*g_keptParses)[path] = std::move(doc);
    return loadObjectsJson(w, kept, fileName, templatesOnly, error);
  }
  return loadObjectsJson(w, doc, fileName, templatesOnly, error);
}

}  // namespace eng

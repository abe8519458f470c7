/*
 * Finds component types, and the fields and messages in their tables, by name with plain linear
 * scans. The registry holds bare pointers, so a registered table has to outlive every later
 * lookup.
 */
#include "engine/type_info.h"

#include <algorithm>

namespace eng {

const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MessageInfo* TypeInfo::message(std::string_view n) const {
  for (const auto& m : messages)
    if (m.name == n) return &m;
  return nullptr;
}

static std::vector<const TypeInfo*>& registry() {
  // Built on the first call, so a type that registers during static initialisation finds the list
  // ready.
  static std::vector<const TypeInfo*> r;
  return r;
}

const TypeInfo* findType(std::string_view name) {
  for (auto* t : registry())
    if (t->name == name) return t;
  return nullptr;
}

void registerType(const TypeInfo& t) {
  // The first table under a name wins; a later one with the same name is ignored.
  if (!findType(t.name)) registry().push_back(&t);
}

const std::vector<const TypeInfo*>& allTypes() {
  return registry();
}

}  // namespace eng

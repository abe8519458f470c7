#pragma once
// One table per component type: its fields (by the game's names) and its messages. The table serves
// messages by name, the scene loader and the harness; there is no other reflection.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/message_arg.h"

namespace eng {

class Component;
class GameObject;

// How scene files and the harness name objects: "@path" for a scene object, "#name" for a template.
struct RefContext {
  virtual ~RefContext() = default;
  virtual GameObject* resolve(const std::string& ref) = 0;
};

using RemapFn = std::function<GameObject*(GameObject*)>;

struct FieldInfo {
  std::string name;
  std::function<nlohmann::json(const Component&)> get;
  // Returns an empty string on success, else what was wrong with the value.
  std::function<std::string(Component&, const nlohmann::json&, RefContext&)> set;
  // Points references into a copied tree at the copy (null for fields that hold no references).
  std::function<void(Component&, const RemapFn&)> remap;
};

struct MessageInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const MsgArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MessageInfo> messages;

  const FieldInfo* field(std::string_view n) const;
  const MessageInfo* message(std::string_view n) const;
};

// Component types by name, for the scene loader. Each type adds its own table once.
const TypeInfo* findType(std::string_view name);
void registerType(const TypeInfo& t);
const std::vector<const TypeInfo*>& allTypes();

}  // namespace eng

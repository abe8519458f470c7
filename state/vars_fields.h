#pragma once
// The shared state's fields by name, as JSON: the harness's vars/var and a replay's snapshot of what
// the game held when a mode started.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct VarField {
  const char* name;
  std::function<nlohmann::json()> get;
  // An empty answer when set, else why not.
  std::function<std::string(const nlohmann::json&)> set;
  bool settable = true;
};

const std::vector<VarField>& varFields();
nlohmann::json varsToJson();

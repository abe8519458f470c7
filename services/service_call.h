#pragma once
// Which operation of the services hub a call to an outside service is made for, and what it carries.
// The scripted stand-ins record it as the harness event {"service": op, "args": args}.
#include <nlohmann/json.hpp>
#include <string>

struct ServiceCall {
  std::string op;
  nlohmann::json args = nlohmann::json::array();
};

inline ServiceCall serviceCall(const char* op, nlohmann::json args = nlohmann::json::array()) {
  return ServiceCall{op, std::move(args)};
}

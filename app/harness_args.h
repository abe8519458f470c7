#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/message_arg.h"

namespace harness {

// Splits a command line at blanks; a double-quoted part stays whole with its quotes, and whatever
// follows the closing quote up to the next blank stays attached ("UI Root/shop".countTxt).
std::string splitArgs(const std::string& line, std::vector<std::string>& out);
// A PATH argument: the quoted or bare path, and the field names after it (split at ".").
// With fieldsAllowed false, a bare token is all path. False when field names follow a quoted path
// that takes none.
bool splitPath(const std::string& arg, bool fieldsAllowed, std::string& path,
               std::vector<std::string>& fields);
// A FILE argument: the quoted or bare path, nothing after a closing quote; false for an empty one.
bool parseFile(const std::string& arg, std::string& path);
// The rest of the arguments from index i joined with blanks (a JSON value may hold blanks).
std::string rest(const std::vector<std::string>& args, size_t i);
// Numbers as the whole argument; false for junk after them, for blanks, and beyond the type's range.
bool parseNumber(const std::string& s, double& out);
bool parseFloat(const std::string& s, float& out);
bool parseLong(const std::string& s, long& out);
bool parseInt(const std::string& s, int& out);
// A message argument: a number, a JSON string, true/false or @PATH.
bool parseMsgArg(const std::string& s, eng::MsgArg& out, std::string& error);

}  // namespace harness

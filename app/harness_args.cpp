/*
 * Turns the text of one script line into typed arguments in two stages. splitArgs cuts the line
 * into tokens and leaves quotes and backslashes in them, so that splitPath and parseMsgArg can
 * later tell a quoted token from a bare one by its first character. parseFloat builds on
 * parseNumber and parseInt on parseLong, and a number is accepted only when its text is consumed
 * whole. Failures come back as false or as an error text.
 */
#include "app/harness_args.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/world.h"

namespace harness {

std::string splitArgs(const std::string& line, std::vector<std::string>& out) {
  size_t i = 0, n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string tok;
    while (i < n && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        tok += line[i++];
        while (i < n && line[i] != '"') {
          // A backslash is copied together with the character after it, so an escaped quote does
          // not end the quoted part. Both stay in the token for the JSON parser to decode.
          if (line[i] == '\\' && i + 1 < n) tok += line[i++];
          tok += line[i++];
        }
        if (i >= n) return "unclosed quote";
        tok += line[i++];
      } else {
        tok += line[i++];
      }
    }
    out.push_back(tok);
  }
  return "";
}

static std::vector<std::string> splitDots(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t d = s.find('.', start);
    // Empty parts are kept: a..b gives a, an empty part and b. Callers can then refuse an empty
    // field name.
    parts.push_back(s.substr(start, d == std::string::npos ? std::string::npos : d - start));
    if (d == std::string::npos) break;
    start = d + 1;
  }
  return parts;
}

bool splitPath(const std::string& arg, bool fieldsAllowed, std::string& path,
               std::vector<std::string>& fields) {
  fields.clear();
  if (!arg.empty() && arg[0] == '"') {
    size_t close = arg.find('"', 1);
    path = arg.substr(1, close - 1);
    std::string after = close == std::string::npos ? "" : arg.substr(close + 1);
    if (after.empty()) return true;
    if (!fieldsAllowed || after[0] != '.') return false;
    fields = splitDots(after.substr(1));
    return true;
  }
  if (!fieldsAllowed) {
    path = arg;
    return true;
  }
  // A bare token splits at its first dot: Cube.pos.0 gives the path Cube and the fields pos and 0.
  // A name that holds a dot itself must be quoted.
  size_t dot = arg.find('.');
  path = arg.substr(0, dot);
  if (dot != std::string::npos) fields = splitDots(arg.substr(dot + 1));
  return true;
}

bool parseFile(const std::string& arg, std::string& path) {
  std::vector<std::string> none;
  return splitPath(arg, false, path, none) && !path.empty();
}

std::string rest(const std::vector<std::string>& args, size_t i) {
  std::string s;
  for (; i < args.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += args[i];
  }
  return s;
}

// The whole text must be the number: no blanks, no junk or NUL byte after it, no wrapping.
bool parseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out, std::chars_format::general);
  return r.ec == std::errc{} && r.ptr == e && std::isfinite(out);
}

bool parseFloat(const std::string& s, float& out) {
  double d;
  // The range is checked on the double, because casting a value beyond float's range is undefined.
  if (!parseNumber(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool parseLong(const std::string& s, long& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out, 10);
  return r.ec == std::errc{} && r.ptr == e;
}

bool parseInt(const std::string& s, int& out) {
  long l;
  if (!parseLong(s, l) || l < INT32_MIN || l > INT32_MAX) return false;
  out = static_cast<int>(l);
  return true;
}

bool parseMsgArg(const std::string& s, eng::MsgArg& out, std::string& error) {
  if (s.empty()) {
    out = {};
    return true;
  }
  if (s == "true" || s == "false") {
    out = s == "true";
    return true;
  }
  if (s[0] == '@') {
    std::string path;
    std::vector<std::string> fields;
    if (!splitPath(s.substr(1), false, path, fields)) {
      error = "bad object argument " + s;
      return false;
    }
    eng::GameObject* o = eng::world().findPath(path);
    if (!o) {
      error = "no object " + path;
      return false;
    }
    out = eng::Ref<eng::GameObject>(o);
    return true;
  }
  if (s[0] == '"') {
    nlohmann::json j = nlohmann::json::parse(s, nullptr, false);
    // Text that does not parse gives a discarded value, which is no string either, so one test
    // covers both cases.
    if (!j.is_string()) {
      error = "bad string argument " + s;
      return false;
    }
    out = j.get<std::string>();
    return true;
  }
  int i;
  if (parseInt(s, i)) {
    out = i;
    return true;
  }
  long l;
  // Reached only by whole numbers that fit long but not int. Without this stop parseFloat would
  // accept them and the message would carry a float.
  if (parseLong(s, l)) {
    error = "argument " + s + " is beyond the range of a whole number";
    return false;
  }
  float f;
  if (parseFloat(s, f)) {
    out = f;
    return true;
  }
  error = "bad argument " + s + " (a number, a JSON string, true/false or @PATH)";
  return false;
}

}  // namespace harness

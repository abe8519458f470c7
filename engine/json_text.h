#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

// Parses a whole file's text. The JSON reader takes a NUL byte for the end of the text, so a file with
// one (and whatever follows it) would read as whole: such a text reads as discarded, like any other junk.
template <class Json = nlohmann::json>
Json parseWholeJson(const std::string& text) {
  if (text.find('\0') != std::string::npos) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

}  // namespace eng

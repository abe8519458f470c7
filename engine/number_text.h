#pragma once
// Integers read from text (names, files, arguments): the whole text as decimal digits with an optional
// "-", in range for T, or nothing. No spaces, no "+", no throwing.
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

template <class T>
std::optional<T> wholeNumber(std::string_view s) {
  T v{};
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (s.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

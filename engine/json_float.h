#pragma once
#include <charconv>
#include <cstdlib>

namespace eng {

// A float as the double it reads as when written shortest (0.4f shows as 0.4, not 0.4000000059).
inline double jsonFloat(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
  *r.ptr = 0;
  return std::strtod(buf, nullptr);
}

}  // namespace eng

/*
 * Splits "HOST:PORT" text and joins it again; brackets around an IPv6 host belong to the text
 * only, so "[::1]:7710" gives host "::1" and formats back the same.
 */
#include "server/core/address.h"

#include <charconv>

namespace qsrv {

bool parseHostPort(const std::string& text, HostPort& out) {
  // An IPv6 host has colons of its own, so the last one is taken as the separator.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text.size() > 300) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string::npos) {
    return false;  // an IPv6 address needs its brackets
  }
  for (char c : host)
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '[' || c == ']') return false;
  unsigned port = 0;
  const char* b = text.data() + colon + 1;
  const char* e = text.data() + text.size();
  auto [end, ec] = std::from_chars(b, e, port);
  // `end` must reach the end of the text, or "80x" would pass as 80.
  if (ec != std::errc() || end != e || port > 65535) return false;
  out = {host, static_cast<uint16_t>(port)};
  return true;
}

std::string formatHostPort(const std::string& host, uint16_t port) {
  bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace qsrv

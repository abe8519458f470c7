#pragma once
// "HOST:PORT" as given on a command line or in the settings file ("[::1]:7710" for IPv6).
#include <cstdint>
#include <string>

namespace qsrv {

struct HostPort {
  std::string host;
  uint16_t port = 0;
};

// False (with `out` untouched) unless the text is a host, a colon and a port 0 to 65535.
bool parseHostPort(const std::string& text, HostPort& out);
std::string formatHostPort(const std::string& host, uint16_t port);

}  // namespace qsrv

#pragma once
// Network addresses as the web requests judge them.
#include <string>

namespace eng {

// Whether `ip` (a numeric IPv4 or IPv6 address) is this machine or a private network: loopback,
// the private and shared ranges, link-local, unique-local, the unspecified address. A text that is
// no numeric address is neither.
bool isPrivateAddress(const std::string& ip);

}  // namespace eng

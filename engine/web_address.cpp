/*
 * Judges a numeric address by parsing it into bytes in network order and testing the leading bits;
 * an IPv4 address in IPv6 form falls under the IPv4 rules.
 */
#include "engine/web_address.h"

#include <arpa/inet.h>

#include <cstdint>

namespace eng {

namespace {

bool privateV4(const uint8_t* a) {
  return a[0] == 0 || a[0] == 10 || a[0] == 127 || (a[0] == 100 && (a[1] & 0xC0) == 64) ||
         (a[0] == 169 && a[1] == 254) || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
}

}  // namespace

bool isPrivateAddress(const std::string& ip) {
  uint8_t a[16];
  if (inet_pton(AF_INET, ip.c_str(), a) == 1) return privateV4(a);
  // inet_pton does not accept the brackets of a URL's IPv6 host.
  std::string v6 = ip.size() > 2 && ip.front() == '[' && ip.back() == ']' ? ip.substr(1, ip.size() - 2) : ip;
  if (inet_pton(AF_INET6, v6.c_str(), a) != 1) return false;
  bool zeroTen = true;
  for (int i = 0; i < 10; ++i) zeroTen = zeroTen && a[i] == 0;
  if (zeroTen && a[10] == 0xFF && a[11] == 0xFF) return privateV4(a + 12);  // an IPv4 address in IPv6 form
  bool zeroFifteen = zeroTen && a[10] == 0 && a[11] == 0 && a[12] == 0 && a[13] == 0 && a[14] == 0;
  if (zeroFifteen && a[15] <= 1) return true;                               // :: and ::1
  return (a[0] & 0xFE) == 0xFC || (a[0] == 0xFE && (a[1] & 0xC0) == 0x80);  // fc00::/7, fe80::/10
}

}  // namespace eng

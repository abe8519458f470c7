/*
 * Hashes the bytes in one OpenSSL call and throws when it fails or yields a length other than 32.
 */
#include "server/core/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace qsrv {

std::array<uint8_t, 32> sha256(std::string_view data) {
  std::array<uint8_t, 32> out{};
  unsigned int n = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &n, EVP_sha256(), nullptr) != 1 || n != out.size())
    throw std::runtime_error("SHA-256 failed");
  return out;
}

}  // namespace qsrv

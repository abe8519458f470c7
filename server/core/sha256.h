#pragma once
// SHA-256, for the account tokens: the server keeps only their hashes.
#include <array>
#include <cstdint>
#include <string_view>

namespace qsrv {

std::array<uint8_t, 32> sha256(std::string_view data);

}  // namespace qsrv

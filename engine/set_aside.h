#pragma once
// Damaged files are set aside for the player to inspect as PATH.damaged.N, N one above the highest
// already there, never over an earlier one; only the newest kSetAsideKept are kept.
#include <string>

namespace eng {

constexpr int kSetAsideKept = 5;

// Moves the file at PATH aside. The name it got, or "" with `why` set.
std::string setAsideMove(const std::string& path, std::string& why);
// Writes a copy of the file's bytes aside and leaves the file where it is.
std::string setAsideCopy(const std::string& path, const std::string& bytes, std::string& why);

}  // namespace eng

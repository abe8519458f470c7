#pragma once
// The whole pack as files: "map/LEVEL/1.txt" .. "map/LEVEL/1400.txt" and "map/Arcade/1.txt" ..
// "map/Arcade/30.txt", each with its text, in that order.
#include <string>
#include <utility>
#include <vector>

namespace levelgen {

std::vector<std::pair<std::string, std::string>> packFiles();

}  // namespace levelgen

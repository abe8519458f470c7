#pragma once
// SDL's game controller mappings from a gamecontrollerdb.txt (one mapping a line, SDL's own format).
#include <string>

namespace platform {

// Adds the file's mappings to SDL's; a missing file is normal (nothing logged), a damaged one is logged.
void loadControllerMappings(const std::string& path);

}  // namespace platform

#pragma once
#include <string>

namespace eng {

// The platform log: one text line, to standard error and to the harness's events.
void Log(const std::string& line);

}  // namespace eng

#pragma once
#include <string>

namespace eng {

// The platform log: one text line, always to the harness's events. The game's own lines go to standard
// error only when the log is verbose (headless runs, or --verbose); warnings (something is wrong that
// a player or a maintainer should know: a damaged file, a bad setting, a missing picture) always do.
void Log(const std::string& line);
void Warn(const std::string& line);
void setVerboseLog(bool on);
bool verboseLog();

}  // namespace eng

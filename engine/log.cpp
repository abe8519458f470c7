/*
 * Sends each line to the world's events when a world exists, and to standard error when it is a
 * warning or the verbose flag is on.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>

#include "engine/world.h"

namespace eng {

namespace {
std::atomic<bool> verbose{true};

void emit(const std::string& line, bool print) {
  if (print) std::fprintf(stderr, "quarrow: %s\n", line.c_str());
  if (hasWorld()) world().event({{"log", line}});
}
}  // namespace

void Log(const std::string& line) {
  emit(line, verbose.load(std::memory_order_relaxed));
}

void Warn(const std::string& line) {
  emit(line, true);
}

void setVerboseLog(bool on) {
  verbose = on;
}

bool verboseLog() {
  return verbose;
}

}  // namespace eng

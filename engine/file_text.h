#pragma once
// Reads a whole file that comes from outside (preferences, settings, text resources) without trusting
// it: a pipe or a device planted at the name is refused instead of hanging the game, and a file larger
// than the caller's cap is refused instead of filling memory.
#include <cstddef>
#include <string>

#include "engine/file_ops.h"

namespace eng {

struct FileText {
  enum State { Absent, Read, TooLarge, Unreadable } state = Absent;
  std::string bytes;  // the whole file when Read, else empty
  std::string why;    // when Unreadable: the system's reason
};

FileText readFileText(FileOps& files, const std::string& path, size_t maxBytes);
FileText readFileText(const std::string& path, size_t maxBytes);

}  // namespace eng

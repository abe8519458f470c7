#pragma once
#include <functional>
#include <string>

namespace eng {

// A sound by name; its length comes from whoever makes the sounds.
struct AudioClip {
  std::string name;
  double length = 0;
  explicit operator bool() const { return !name.empty(); }
};

using ClipLengthFn = std::function<double(const std::string&)>;
void setClipLengthProvider(ClipLengthFn f);
AudioClip makeClip(const std::string& name);

}  // namespace eng

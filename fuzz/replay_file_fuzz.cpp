// A replay file is outside input (shared, downloaded, dropped on the window). Input: a byte for the
// form (even: the bytes are a replay's body, packed here as the writer packs it, so that mutations
// reach the field checks, as a file of the first format or, with bit 1 set, of this build's; odd: the
// bytes are the whole file), then the bytes. What is read is written
// again and must read back the same.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "replay/replay_file.h"

namespace {

std::vector<uint8_t> packed(const uint8_t* data, size_t size, int format) {
  uLongf n = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> out(9 + n);
  std::memcpy(out.data(), "QRPL", 4);
  out[4] = static_cast<uint8_t>(format);
  for (int i = 0; i < 4; ++i) out[5 + i] = static_cast<uint8_t>(size >> (8 * i));
  if (compress2(out.data() + 9, &n, data, static_cast<uLong>(size), 1) != Z_OK) return {};
  out.resize(9 + n);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > replay::kMaxFileBytes) return 0;
  std::vector<uint8_t> file =
      data[0] & 1 ? std::vector<uint8_t>(data + 1, data + size)
                  : packed(data + 1, size - 1, data[0] & 2 ? replay::kFormatVersion : replay::kOldestFormat);
  std::string why;
  auto r = replay::decode(file, why);
  if (!r) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::vector<uint8_t> again = replay::encode(*r);
  auto back = replay::decode(again, why);
  if (!back || replay::encode(*back) != again) std::abort();
  return 0;
}

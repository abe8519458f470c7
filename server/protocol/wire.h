#pragma once
// The body of a frame: big-endian integers, texts (u16 byte count, then UTF-8) and byte strings
// (u32 count, then bytes). The reader never reads past its end and checks every text's encoding;
// the first fault stops it and stays reported, so a handler reads everything and asks once.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qproto {

class Writer {
 public:
  Writer& u8(uint8_t v);
  Writer& u16(uint16_t v);
  Writer& u32(uint32_t v);
  Writer& u64(uint64_t v);
  Writer& i64(int64_t v) { return u64(static_cast<uint64_t>(v)); }
  Writer& boolean(bool v) { return u8(v ? 1 : 0); }
  // Texts longer than 65,535 bytes are a caller's fault: cut at a character boundary.
  Writer& str(std::string_view s);
  Writer& bytes(std::span<const uint8_t> b);
  Writer& bytes(std::string_view b);
  // Bytes as they stand (an already written part of a body).
  Writer& raw(std::string_view b);
  const std::string& data() const { return buf_; }
  std::string take() { return std::move(buf_); }

 private:
  std::string buf_;
};

class Reader {
 public:
  explicit Reader(std::string_view body) : p_(body) {}
  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  uint64_t u64();
  int64_t i64() { return static_cast<int64_t>(u64()); }
  // 0 or 1; anything else is a fault.
  bool boolean();
  // A text of at most maxBytes bytes of valid UTF-8.
  std::string str(size_t maxBytes);
  std::string bytes(size_t maxBytes);
  std::vector<uint8_t> byteVector(size_t maxBytes);

  // True while nothing went wrong; done() also wants the whole body read.
  bool ok() const { return error_.empty(); }
  bool done() const { return ok() && p_.empty(); }
  const std::string& error() const { return error_; }
  // Why done() is false, for the log and the closing notice.
  std::string fault() const;
  void fail(std::string why);

 private:
  bool take(size_t n, std::string_view& out);
  std::string_view p_;
  std::string error_;
};

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s);
// The code points of valid UTF-8 (empty for invalid input).
std::vector<char32_t> decodeUtf8(std::string_view s);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace qproto

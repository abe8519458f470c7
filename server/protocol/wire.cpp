/*
 * Writer appends big-endian fields to one string, building each wider integer from two narrower
 * ones, and Reader consumes a view of the body from its front in the same layout. Every read ends
 * in take, the one bounds check. A fault empties the view, so the reads after it give zeros or
 * empty strings. The UTF-8 helpers at the end wrap ICU's macros, and Reader::str uses them to
 * check texts.
 */
#include "server/protocol/wire.h"

#include <unicode/utf8.h>

#include <climits>

namespace qproto {

Writer& Writer::u8(uint8_t v) {
  buf_.push_back(static_cast<char>(v));
  return *this;
}

Writer& Writer::u16(uint16_t v) {
  u8(static_cast<uint8_t>(v >> 8));
  return u8(static_cast<uint8_t>(v));
}

Writer& Writer::u32(uint32_t v) {
  u16(static_cast<uint16_t>(v >> 16));
  return u16(static_cast<uint16_t>(v));
}

Writer& Writer::u64(uint64_t v) {
  u32(static_cast<uint32_t>(v >> 32));
  return u32(static_cast<uint32_t>(v));
}

Writer& Writer::str(std::string_view s) {
  if (s.size() > 0xFFFF) {
    // s[n] is the first byte dropped; while it is a continuation byte the cut would split a
    // character. If a three-byte character starts at 65,534, n steps back from 65,535 to 65,534.
    size_t n = 0xFFFF;
    while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
    s = s.substr(0, n);
  }
  u16(static_cast<uint16_t>(s.size()));
  buf_.append(s);
  return *this;
}

Writer& Writer::bytes(std::span<const uint8_t> b) {
  u32(static_cast<uint32_t>(b.size()));
  buf_.append(reinterpret_cast<const char*>(b.data()), b.size());
  return *this;
}

Writer& Writer::bytes(std::string_view b) {
  u32(static_cast<uint32_t>(b.size()));
  buf_.append(b);
  return *this;
}

Writer& Writer::raw(std::string_view b) {
  buf_.append(b);
  return *this;
}

void Reader::fail(std::string why) {
  // The reason must not be empty, since ok() judges by error_ alone.
  if (error_.empty()) error_ = std::move(why);
  p_ = {};
}

bool Reader::take(size_t n, std::string_view& out) {
  if (!ok()) return false;
  if (p_.size() < n) {
    fail("body ends early");
    return false;
  }
  out = p_.substr(0, n);
  p_.remove_prefix(n);
  return true;
}

uint8_t Reader::u8() {
  std::string_view b;
  return take(1, b) ? static_cast<uint8_t>(b[0]) : 0;
}

uint16_t Reader::u16() {
  // The high byte needs its own statement: the operands of | have no fixed order of evaluation, so
  // one expression could swap the bytes.
  uint16_t hi = u8();
  return static_cast<uint16_t>(hi << 8 | u8());
}

uint32_t Reader::u32() {
  uint32_t hi = u16();
  return hi << 16 | u16();
}

uint64_t Reader::u64() {
  uint64_t hi = u32();
  return hi << 32 | u32();
}

bool Reader::boolean() {
  uint8_t v = u8();
  if (v > 1) fail("flag is neither 0 nor 1");
  return v == 1;
}

std::string Reader::str(size_t maxBytes) {
  size_t n = u16();
  // A length cut off after its first byte can still be nonzero (a lone 05 gives 1280), so ok() is
  // asked before the limit.
  if (ok() && n > maxBytes) {
    fail("text of " + std::to_string(n) + " bytes, at most " + std::to_string(maxBytes) + " allowed");
    return {};
  }
  std::string_view b;
  if (!take(n, b)) return {};
  if (!validUtf8(b)) {
    fail("text is not valid UTF-8");
    return {};
  }
  return std::string(b);
}

std::string Reader::bytes(size_t maxBytes) {
  size_t n = u32();
  if (ok() && n > maxBytes) {
    fail("byte string of " + std::to_string(n) + " bytes, at most " + std::to_string(maxBytes) + " allowed");
    return {};
  }
  std::string_view b;
  if (!take(n, b)) return {};
  return std::string(b);
}

std::vector<uint8_t> Reader::byteVector(size_t maxBytes) {
  std::string b = bytes(maxBytes);
  return std::vector<uint8_t>(b.begin(), b.end());
}

std::string Reader::fault() const {
  if (!ok()) return error_;
  if (!p_.empty()) return std::to_string(p_.size()) + " bytes left over after the body";
  return "";
}

namespace {

// ICU's decoder: shortest forms only, no surrogates, nothing past U+10FFFF.
bool next(std::string_view s, int32_t& i, char32_t& cp) {
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  UChar32 c;
  // U8_NEXT moves i past the sequence and makes c negative when it is malformed; cp is then
  // meaningless.
  U8_NEXT(b, i, static_cast<int32_t>(s.size()), c);
  cp = static_cast<char32_t>(c);
  return c >= 0;
}

// Longer texts than a frame can hold are never decoded here.
bool fits(std::string_view s) {
  // ICU indexes with int32_t, so a larger size would not survive the cast in next.
  return s.size() <= static_cast<size_t>(INT32_MAX);
}

}  // namespace

bool validUtf8(std::string_view s) {
  if (!fits(s)) return false;
  int32_t i = 0;
  char32_t cp;
  while (static_cast<size_t>(i) < s.size())
    if (!next(s, i, cp)) return false;
  return true;
}

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  if (!fits(s)) return out;
  int32_t i = 0;
  char32_t cp;
  while (static_cast<size_t>(i) < s.size()) {
    // What was decoded so far is dropped. Empty text gives the same result, so validUtf8 must tell
    // the two apart.
    if (!next(s, i, cp)) return {};
    out.push_back(cp);
  }
  return out;
}

void appendUtf8(std::string& out, char32_t cp) {
  uint8_t buf[U8_MAX_LENGTH];
  int32_t n = 0;
  // This macro does not check cp, so the caller must pass a valid code point.
  U8_APPEND_UNSAFE(buf, n, static_cast<UChar32>(cp));
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

}  // namespace qproto

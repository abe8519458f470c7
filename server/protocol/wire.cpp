/*
 * Encodes and decodes message bodies. Writer appends to one growing buffer and Reader consumes a
 * view from the front; on both sides the wider integers are built from the next smaller width,
 * which keeps the high byte first. Reads go through take, and the first failure empties the view,
 * so later reads yield zero or empty values. A handler may therefore read its fields without
 * checks in between, but must ask ok, done or fault before acting on them. validUtf8 and
 * decodeUtf8 share one strict decoder, while appendUtf8 encodes without checking.
 */
#include "server/protocol/wire.h"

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
    // s[n] is the first byte dropped, so n steps back while that byte is a continuation byte. If a
    // three-byte character starts at 65,534, n goes from 65,535 to 65,534 and the whole character
    // is left out.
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
  // The high half is read in its own statement because the operands of | have no fixed order of
  // evaluation. Bytes 05 01 give 0x0501.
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
  // The announced count is held against the limit before a byte is taken or copied.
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

// Decodes one code point at s[i]; advances i. Returns false on any ill-formed sequence.
bool next(std::string_view s, size_t& i, char32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  size_t len;
  char32_t min;
  // The lead byte gives the length and the first bits; min is the smallest value needing that
  // length. C0 80 decodes to 0, below 0x80, and is refused as overlong.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end of the text fails here, before byte() could index past it.
  if (i + len > s.size()) return false;
  for (size_t k = 1; k < len; ++k) {
    uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) return false;
    cp = cp << 6 | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += len;
  return true;
}

}  // namespace

bool validUtf8(std::string_view s) {
  size_t i = 0;
  char32_t cp;
  while (i < s.size())
    if (!next(s, i, cp)) return false;
  return true;
}

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  char32_t cp;
  while (i < s.size()) {
    // One bad sequence discards the code points already decoded.
    if (!next(s, i, cp)) return {};
    out.push_back(cp);
  }
  return out;
}

// The caller must pass a valid code point. U+20AC takes the three-byte branch and becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace qproto

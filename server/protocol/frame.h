#pragma once
// A frame on the wire: a u32 big-endian length of what follows, then a u16 message type, a u32
// sequence number and the body. A reply carries its request's type with the reply bit set and the
// request's sequence number; the server's own notices carry sequence 0.
#include <cstdint>
#include <string>
#include <string_view>

namespace qproto {

constexpr uint16_t kProtocolVersion = 1;
constexpr size_t kLengthBytes = 4;
constexpr size_t kHeaderBytes = 6;  // type and sequence, counted in the length
constexpr uint16_t kReplyBit = 0x8000;

// Frame sizes (type, sequence and body) a server accepts: small until the peer has signed in.
constexpr uint32_t kMaxFrameBeforeSignIn = 4 * 1024;
constexpr uint32_t kMaxFrame = 4 * 1024 * 1024;

struct Frame {
  uint16_t type = 0;
  uint32_t seq = 0;
  std::string body;
};

// The whole frame, length included.
std::string encodeFrame(uint16_t type, uint32_t seq, std::string_view body);
// The length field of a frame header.
uint32_t decodeLength(const uint8_t* four);
// Type and sequence from the first kHeaderBytes of what the length counted; the rest is the body.
Frame decodeFrame(std::string_view afterLength);

// The first byte of every reply body.
enum class Status : uint8_t {
  Ok = 0,
  BadRequest = 1,  // well-formed but refused (a name that breaks the rules, an unknown board)
  NotSignedIn = 2,
  UnknownToken = 3,
  NotFound = 4,
  Busy = 5,         // a limit was reached; try later
  ServerError = 6,  // the server could not store or read its data
  WrongVersion = 7,
};
const char* statusName(Status s);

// What the server says in its closing notice (Bye) before it hangs up.
enum class ByeReason : uint8_t {
  ProtocolError = 1,  // a frame broke the format; the notice's text says how
  TooLarge = 2,
  RateLimit = 3,
  IdleTimeout = 4,
  ServerFull = 5,
  WrongVersion = 6,
  ShuttingDown = 7,
  TooManyFailures = 8,
};

}  // namespace qproto

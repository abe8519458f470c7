/*
 * Turns messages into frames and back, where encodeFrame writes the length as well, while a
 * receiver first reads it with decodeLength and then gives decodeFrame just the bytes it counted.
 */
#include "server/protocol/frame.h"

#include "server/protocol/wire.h"

namespace qproto {

std::string encodeFrame(uint16_t type, uint32_t seq, std::string_view body) {
  Writer w;
  // A body of 10 bytes gives a length of 16; the 4 length bytes are not counted.
  w.u32(static_cast<uint32_t>(kHeaderBytes + body.size())).u16(type).u32(seq);
  std::string out = w.take();
  out.append(body);
  return out;
}

uint32_t decodeLength(const uint8_t* b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

Frame decodeFrame(std::string_view s) {
  Reader r(s.substr(0, kHeaderBytes));
  Frame f;
  f.type = r.u16();
  f.seq = r.u32();
  // substr throws if s is shorter than the header; at exactly 6 bytes the body is empty.
  f.body = std::string(s.substr(kHeaderBytes));
  return f;
}

const char* statusName(Status s) {
  switch (s) {
    case Status::Ok:
      return "ok";
    case Status::BadRequest:
      return "bad request";
    case Status::NotSignedIn:
      return "not signed in";
    case Status::UnknownToken:
      return "unknown account";
    case Status::NotFound:
      return "not found";
    case Status::Busy:
      return "busy";
    case Status::ServerError:
      return "server error";
    case Status::WrongVersion:
      return "wrong protocol version";
  }
  return "unknown status";
}

}  // namespace qproto

#pragma once
// The message types of the battle's real-time rooms (0x05xx from the client, 0x06xx the server's
// notices) and their limits. Bodies are listed in docs/PROTOCOL.md.
#include <cstddef>
#include <cstdint>

namespace qproto {

namespace msg {
// from the client
constexpr uint16_t QuickMatch = 0x0501;  // answered
constexpr uint16_t LeaveRoom = 0x0502;   // answered
constexpr uint16_t RoomSend = 0x0503;    // not answered: relayed in order to the other participant
constexpr uint16_t RoomBeat = 0x0504;    // not answered: the heartbeat of a seat in a room
// Both ways, with several nodes: the server's notice "room at NODE with TICKET", and the client's
// request on a connection to that node that takes the seat (answered).
constexpr uint16_t RoomAt = 0x0505;
// the server's notices (sequence 0)
constexpr uint16_t RoomProgress = 0x0601;
constexpr uint16_t RoomConnected = 0x0602;
constexpr uint16_t PeersConnected = 0x0603;
constexpr uint16_t ParticipantLeft = 0x0604;
constexpr uint16_t PeersDisconnected = 0x0605;
constexpr uint16_t RoomMessage = 0x0606;
}  // namespace msg

constexpr size_t kRoomMessageBytes = 4096;
constexpr size_t kParticipantIdBytes = 16;
constexpr size_t kNodeAddressBytes = 262;  // HOST:PORT, a DNS name at its longest
constexpr size_t kTicketBytes = 64;
// A seat in a room beats every second; one not heard for kRoomSilenceMs is a dead connection, and
// its peer is told within a sweep of that.
constexpr int kRoomBeatMs = 1000;
constexpr int kRoomSilenceMs = 3000;
constexpr int kRoomSweepMs = 250;

}  // namespace qproto

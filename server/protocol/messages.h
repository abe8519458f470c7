#pragma once
// The message types of the games service, by range: 0x00xx the connection, 0x01xx accounts,
// 0x02xx leaderboards, 0x03xx achievements, 0x04xx saved games. 0x05xx and 0x06xx belong to the
// battle's real-time rooms (their own header). Bodies are listed in docs/PROTOCOL.md.
#include <cstddef>
#include <cstdint>

namespace qproto {

namespace msg {
// connection
constexpr uint16_t Hello = 0x0001;
constexpr uint16_t Ping = 0x0002;
constexpr uint16_t Bye = 0x0003;  // server notice, sequence 0
// accounts
constexpr uint16_t CreateAccount = 0x0101;
constexpr uint16_t SignIn = 0x0102;
constexpr uint16_t SignOut = 0x0103;
constexpr uint16_t SetDisplayName = 0x0104;
// leaderboards
constexpr uint16_t PostScore = 0x0201;
constexpr uint16_t LoadScores = 0x0202;
// achievements
constexpr uint16_t UnlockAchievement = 0x0301;
constexpr uint16_t IncrementAchievement = 0x0302;
constexpr uint16_t LoadAchievements = 0x0303;
// saved games
constexpr uint16_t CommitSavedGame = 0x0401;
constexpr uint16_t ListSavedGames = 0x0402;
constexpr uint16_t LoadSavedGame = 0x0403;
}  // namespace msg

// Field limits, in bytes of UTF-8 unless stated.
constexpr size_t kTokenBytes = 32;
constexpr size_t kClientNameBytes = 64;
constexpr size_t kDisplayNameBytes = 64;  // 16 characters of up to 4 bytes
constexpr size_t kIdBytes = 64;           // board and achievement ids
constexpr size_t kSavedNameBytes = 64;
constexpr size_t kSavedDescriptionBytes = 512;
constexpr size_t kCoverBytes = 2 * 1024 * 1024;
constexpr size_t kSavedDataBytes = 256 * 1024;
constexpr uint16_t kMaxScoreRows = 100;
constexpr uint32_t kMaxIncrementSteps = 1000000;

// LoadScores: which rows.
enum class ScoreSpan : uint8_t { Top = 0, PlayerCentered = 1 };

}  // namespace qproto

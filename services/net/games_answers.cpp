/*
 * Turns the body of each kind of server answer into the game's own types. Every read function
 * takes the fields from one Reader in the order they lie in the body, including those the game has
 * no use for, and ends in whole, which gives the value out only if nothing failed and nothing is
 * left over. A half-filled value is therefore never returned, and the steps before whole need not
 * undo anything after a fault.
 */
#include "services/net/games_answers.h"

#include <climits>

#include "engine/log.h"
#include "server/protocol/display_name.h"
#include "server/protocol/messages.h"
#include "server/protocol/wire.h"
#include "services/cover_png.h"

namespace qnet {

namespace {

// A count or rank that the game keeps in an int.
int readInt(qproto::Reader& r, uint32_t least, const char* what) {
  uint32_t v = r.u32();
  // Compared while still unsigned: 2147483648 would turn negative as an int. A value is judged
  // only if reading it succeeded.
  if (r.ok() && (v < least || v > static_cast<uint32_t>(INT_MAX)))
    r.fail(std::string(what) + " out of range");
  return static_cast<int>(v);
}

std::string readName(qproto::Reader& r) {
  std::string name = r.str(qproto::kDisplayNameBytes);
  if (r.ok())
    if (std::string problem = qproto::displayNameUnshowable(name); !problem.empty())
      r.fail("a display name the game refuses (" + problem + ")");
  return name;
}

AchievementState readState(qproto::Reader& r) {
  AchievementState st;
  st.id = r.str(qproto::kIdBytes);
  st.totalSteps = readInt(r, 0, "a step total");
  st.steps = readInt(r, 0, "a step count");
  st.unlocked = r.boolean();
  r.u64();  // when it was unlocked
  return st;
}

// The answer when the whole body was read without a fault; else nothing, and why.
template <class T>
std::optional<T> whole(const qproto::Reader& r, T value, std::string& why) {
  if (r.done()) return value;
  why = r.fault();
  return std::nullopt;
}

}  // namespace

std::optional<SignInAnswer> readSignIn(std::string_view body, std::string& why) {
  qproto::Reader r(body);
  SignInAnswer a;
  a.playerId = static_cast<int64_t>(r.u64());
  a.displayName = readName(r);
  return whole(r, a, why);
}

std::optional<ScoresAnswer> readScores(std::string_view body, int64_t me, std::string& why) {
  qproto::Reader r(body);
  ScoresAnswer a;
  r.u32();  // the board's size
  uint16_t n = r.u16();
  if (r.ok() && n > qproto::kMaxScoreRows) r.fail(std::to_string(n) + " rows, at most 100 asked for");
  // The loop ends at the first fault, so a large count in a short body does not go on adding empty
  // rows. The row that failed may be added, but whole then drops the list.
  for (uint16_t i = 0; i < n && r.ok(); ++i) {
    LeaderboardRow row;
    row.rank = readInt(r, 1, "a rank");
    int64_t player = static_cast<int64_t>(r.u64());
    row.displayName = readName(r);
    row.score = r.i64();
    // Both ids went through the same cast from u64, here and in readSignIn, so they compare equal
    // even when the cast makes them negative.
    row.isPlayer = player == me;
    a.rows.push_back(std::move(row));
  }
  if (r.boolean()) {
    LeaderboardRow own;
    own.rank = readInt(r, 1, "the player's rank");
    own.score = r.i64();
    own.isPlayer = true;
    a.own = own;
  }
  return whole(r, std::move(a), why);
}

std::optional<std::vector<AchievementState>> readAchievements(std::string_view body, std::string& why) {
  qproto::Reader r(body);
  uint16_t n = r.u16();
  std::vector<AchievementState> all;
  for (uint16_t i = 0; i < n && r.ok(); ++i) all.push_back(readState(r));
  return whole(r, std::move(all), why);
}

std::optional<bool> readNewlyUnlocked(std::string_view body, std::string& why) {
  qproto::Reader r(body);
  bool newly = r.boolean();
  // Read for its checks and to reach the end of the body; the state itself is not needed.
  readState(r);
  return whole(r, newly, why);
}

std::optional<std::vector<SavedGameInfo>> readSavedGames(std::string_view body, int maxShown,
                                                         std::string& why) {
  qproto::Reader r(body);
  uint16_t n = r.u16();
  std::vector<SavedGameInfo> out;
  for (uint16_t i = 0; i < n && r.ok(); ++i) {
    SavedGameInfo info;
    info.name = r.str(qproto::kSavedNameBytes);
    info.description = r.str(qproto::kSavedDescriptionBytes);
    // Divided before the cast, so that even the largest u64 fits the signed field; 1999 gives 1.
    info.modifiedUnixSeconds = static_cast<int64_t>(r.u64() / 1000);
    r.u64();  // play time
    std::string png = r.bytes(qproto::kCoverBytes);
    r.u32();  // the data's size
    // Leaves before the picture is decoded, as its bytes mean nothing after a fault.
    if (!r.ok()) break;
    if (!png.empty()) {
      if (auto img = decodeCoverPng(png))
        info.cover = std::move(*img);
      else
        eng::Log("games service: the saved game's cover picture is damaged; shown without it");
    }
    // Games past maxShown are still read and checked, because whole refuses a body with anything
    // left over.
    if (static_cast<int>(out.size()) < maxShown) out.push_back(std::move(info));
  }
  return whole(r, std::move(out), why);
}

// The body starts with the same five fields as an entry in readSavedGames, then holds the data
// itself where the entry has only its size. The fields are read just to get past them.
std::optional<std::vector<uint8_t>> readSavedData(std::string_view body, std::string& why) {
  qproto::Reader r(body);
  r.str(qproto::kSavedNameBytes);
  r.str(qproto::kSavedDescriptionBytes);
  r.u64();
  r.u64();
  r.bytes(qproto::kCoverBytes);
  std::vector<uint8_t> data = r.byteVector(qproto::kSavedDataBytes);
  return whole(r, std::move(data), why);
}

// The limit is tested only at the start of a character, so the last one is kept whole: with
// maxBytes 4, "abcéd" gives "abcé…", since é starts at byte 3 and fills two bytes.
std::string loggable(std::string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Stop at a character's first byte once the room is used up.
    if (out.size() >= maxBytes && (c & 0xC0) != 0x80) {
      out += "…";
      break;
    }
    // A line break becomes "?" too, which keeps the text on one log line. Swapping one ASCII byte
    // for another leaves valid UTF-8 valid.
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  return qproto::validUtf8(out) ? out : "(a text that is not UTF-8)";
}

}  // namespace qnet

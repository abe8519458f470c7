#include "server/store/redis_boards.h"

#include <cstdio>
#include <cstdlib>

#include "server/store/board_window.h"

namespace qsrv {
namespace {

std::string setKey(const std::string& board) {
  return "quarrow:board:{" + board + "}";
}
std::string memberKey(const std::string& board) {
  return "quarrow:board:{" + board + "}:members";
}
std::string readyKey(const std::string& board) {
  return "quarrow:board:{" + board + "}:ready";
}
std::string lockKey(const std::string& board) {
  return "quarrow:board:{" + board + "}:building";
}

std::string memberOf(int64_t seq, int64_t player) {
  char b[64];
  std::snprintf(b, sizeof b, "%016llx:%lld", static_cast<unsigned long long>(seq),
                static_cast<long long>(player));
  return b;
}

int64_t playerOf(const std::string& member) {
  size_t colon = member.find(':');
  return colon == std::string::npos ? 0 : std::strtoll(member.c_str() + colon + 1, nullptr, 10);
}

// Puts a best score unless the player's stored one is as high (a rebuild from an older read never
// lowers one); answers the rank of the player's best, and -1 while the board is not ready.
// KEYS: set, members, ready. ARGV: player, negated score, member.
const char* const kPut = R"lua(
local old = redis.call('HGET', KEYS[2], ARGV[1])
local best = ARGV[2]
if old then
  local s = redis.call('ZSCORE', KEYS[1], old)
  if s and tonumber(s) <= tonumber(best) then best = s else redis.call('ZREM', KEYS[1], old); old = nil end
end
if not old then
  redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3])
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
end
if redis.call('EXISTS', KEYS[3]) == 0 then return -1 end
return redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. best) + 1
)lua";

// The rows of a window. KEYS: set, members, ready. ARGV: player, around (0/1), count.
// Answers {} while not ready, else {total, from, better than the first row, own rank or 0, the rows'
// members...}. Scores are read from the record: Redis's are doubles, exact only to 2^53.
const char* const kWindow = R"lua(
if redis.call('EXISTS', KEYS[3]) == 0 then return {} end
local total = redis.call('ZCARD', KEYS[1])
local count = tonumber(ARGV[3])
local m = redis.call('HGET', KEYS[2], ARGV[1])
local from, ownRank = 0, 0
if m then
  local s = redis.call('ZSCORE', KEYS[1], m)
  ownRank = redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. s) + 1
  if ARGV[2] == '1' then
    local pos = redis.call('ZRANK', KEYS[1], m)
    from = pos - math.floor((count - 1) / 2)
    if from < 0 then from = 0 end
    local last = total - count
    if last < 0 then last = 0 end
    if from > last then from = last end
  end
end
local rows = redis.call('ZRANGE', KEYS[1], from, from + count - 1, 'WITHSCORES')
local above = 0
if #rows > 0 then above = redis.call('ZCOUNT', KEYS[1], '-inf', '(' .. rows[2]) end
local out = {total, from, above, ownRank}
for i = 1, #rows, 2 do out[#out + 1] = rows[i] end
return out
)lua";

}  // namespace

ScorePosted RedisScores::post(const std::string& board, int64_t player, int64_t score) {
  PgScores::Best b = record_.record(board, player, score);
  // The record's best goes to the board even when this post did not improve it: a board that missed
  // an earlier post (Redis unreachable at that moment) is mended by the next one.
  RedisReply r = redis_.script(kPut, {setKey(board), memberKey(board), readyKey(board)},
                               {std::to_string(player), std::to_string(-b.score), memberOf(b.seq, player)});
  if (r.integer < 0) {
    ensureReady(board);
    return {b.improved, record_.post(board, player, b.score).rank, b.score};
  }
  return {b.improved, static_cast<uint32_t>(r.integer), b.score};
}

ScoreWindow RedisScores::window(const std::string& board, int64_t player, bool aroundPlayer, uint16_t count) {
  std::vector<std::string> keys = {setKey(board), memberKey(board), readyKey(board)};
  std::vector<std::string> args = {std::to_string(player), aroundPlayer ? "1" : "0", std::to_string(count)};
  RedisReply r = redis_.script(kWindow, keys, args);
  if (r.list.empty() && ensureReady(board)) r = redis_.script(kWindow, keys, args);
  if (r.list.size() < 4) return record_.window(board, player, aroundPlayer, count);
  ScoreWindow w;
  w.total = static_cast<uint32_t>(r.list[0].integer);
  size_t from = static_cast<size_t>(r.list[1].integer);
  size_t above = static_cast<size_t>(r.list[2].integer);
  std::vector<int64_t> players;
  for (size_t i = 4; i < r.list.size(); ++i) players.push_back(playerOf(r.list[i].text));
  if (r.list[3].integer > 0) {
    w.hasOwn = true;
    w.ownRank = static_cast<uint32_t>(r.list[3].integer);
    players.push_back(player);
  }
  std::vector<PgScores::Named> named = record_.named(board, players);
  for (size_t i = 0; i + (w.hasOwn ? 1 : 0) < players.size(); ++i)
    w.rows.push_back({0, players[i], named[i].name, named[i].score});
  if (w.hasOwn) w.ownScore = named.back().score;
  rankRows(w.rows, from, above);
  return w;
}

bool RedisScores::ensureReady(const std::string& board) {
  if (redis_.command({"EXISTS", readyKey(board)}).integer == 1) return true;
  // One node builds; it lets go of the claim after a minute even if it dies doing it.
  if (redis_.command({"SET", lockKey(board), "1", "NX", "EX", "60"}).kind == RedisReply::Kind::Nil)
    return false;
  try {
    PgRows rows = record_.allOf(board);
    std::vector<std::vector<std::string>> batch;
    auto flush = [&] {
      if (!batch.empty()) redis_.pipeline(batch);
      batch.clear();
    };
    const std::string set = setKey(board), members = memberKey(board), ready = readyKey(board);
    for (int i = 0; i < rows.size(); ++i) {
      int64_t player = rows.integer(i, 0);
      batch.push_back({"EVAL", kPut, "3", set, members, ready, std::to_string(player),
                       std::to_string(-rows.integer(i, 1)), memberOf(rows.integer(i, 2), player)});
      if (batch.size() >= 1000) flush();
    }
    flush();
    redis_.command({"SET", ready, "1"});
  } catch (...) {
    redis_.command({"DEL", lockKey(board)});
    throw;
  }
  redis_.command({"DEL", lockKey(board)});
  return true;
}

void RedisScores::rebuild(const std::string& board) {
  redis_.command({"DEL", readyKey(board), setKey(board), memberKey(board), lockKey(board)});
  ensureReady(board);
}

}  // namespace qsrv

/*
 * Matches waiting players across nodes through Redis. The queues are sorted sets of entries by
 * join time: join either takes a partner out at once or queues the newcomer, and sweep makes the
 * pairs that further waiting allows. An account's seats are limited by join and kept alive by
 * beat, which also renews the node's presence, reports watched nodes that are gone and collects
 * the messages left by send. Those joins, sweeps and beats are Lua scripts, atomic in Redis and
 * timed by its clock, so two nodes cannot pair the same entry and their own clocks need not agree.
 */
#include "server/store/redis_match.h"

#include <cmath>
#include <cstdlib>

#include "server/games/glicko2.h"

#include "server/store/database.h"
#include "server/store/redis_connection.h"

namespace qsrv {
namespace {

// An entry's member: "NODE/SESSION/ACCOUNT/BOT/RATING" (a node is HOST:PORT, never with a slash; the
// rating rounded); its name is kept beside it in one hash.
const char* const kNames = "quarrow:queue:names";
// Variants that sweep visits for their bots: join adds one when a bot queues, and sweep drops it
// once its bot queue is empty.
const char* const kBotVariants = "quarrow:queue:bots";
// Variants that sweep visits for their people: join adds one when a person queues, and sweep drops
// it when fewer than two are left. A person left alone is still found through the bot set if a bot
// waits. kJoin spells this key out itself, so both must change together.
const char* const kRatedVariants = "quarrow:queue:rated";

// A queue's score is the join time in milliseconds, so the lowest entry has waited longest. kSweep
// builds this key and the bots' one in Lua, and the spellings must agree.
std::string peopleKey(uint32_t v) {
  return "quarrow:queue:" + std::to_string(v) + ":people";
}
std::string botsKey(uint32_t v) {
  return "quarrow:queue:" + std::to_string(v) + ":bots";
}
// A sorted set of the account's seats, scored by the time each one lapses; join clears the lapsed
// ones before it counts.
std::string seatsKey(int64_t account) {
  return "quarrow:seats:" + std::to_string(account);
}
// Exists while the node is alive: it expires unless a beat or a join sets it again. The scripts
// build the same key from the text before an entry's first slash.
std::string nodeKey(const std::string& node) {
  return "quarrow:node:" + node;
}
// A list: send adds at the tail and beat takes from the head, so messages keep their order.
std::string inboxKey(const std::string& node) {
  return "quarrow:inbox:" + node;
}

// leave builds this text again to find the entry, so none of these fields may change while it is
// queued. Session 7 of account 42 on node h:1, a person rated 1512.6, becomes h:1/7/42/0/1513; the
// scripts read the account and the rating out of it by position.
std::string memberOf(const QueueEntry& e) {
  return e.node + "/" + std::to_string(e.session) + "/" + std::to_string(e.account) + "/" +
         (e.bot ? "1" : "0") + "/" + std::to_string(std::lround(e.rating));
}

// The reverse of memberOf, except that the rating comes back rounded (1513 for 1512.6). The name
// and the join time are not part of the member and are handed in beside it.
QueueEntry entryOf(const std::string& member, const std::string& since, const std::string& name,
                   uint32_t variant) {
  QueueEntry e;
  size_t a = member.find('/'), b = member.find('/', a + 1), c = member.find('/', b + 1),
         d = member.find('/', c + 1);
  // All four must be tested: after a failed find, npos + 1 wraps to 0 and the next search starts
  // over, so a later one can succeed although a slash is lacking.
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos || d == std::string::npos)
    throw DbError("Redis: a queue entry of another shape: " + member);
  e.node = member.substr(0, a);
  // Each number ends at the next slash, where the conversion stops by itself.
  e.session = std::strtoull(member.c_str() + a + 1, nullptr, 10);
  e.account = std::strtoll(member.c_str() + b + 1, nullptr, 10);
  e.bot = member.compare(c + 1, d - c - 1, "1") == 0;
  e.rating = std::strtod(member.c_str() + d + 1, nullptr);
  e.variant = variant;
  e.name = name;
  e.since = std::strtoll(since.c_str(), nullptr, 10);
  return e;
}

// The helpers every queue script shares. Entries of a node whose presence has gone are dropped as
// they are met.
const char* const kCommon = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local names = 'quarrow:queue:names'
local function accountOf(m) return string.match(m, '^[^/]*/[^/]*/([^/]*)/') end
local function ratingOf(m) return tonumber(string.match(m, '/([^/]*)$')) or 1500 end
-- Whether two people's ratings are near enough, once the earlier of them has waited since then.
local function fits(m, since, rating, since0)
  local waited = now - math.min(since, since0)
  return math.abs(ratingOf(m) - rating) <= windowAtOnce + windowPerSecond * waited / 1000
end
local function alive(m)
  return redis.call('EXISTS', 'quarrow:node:' .. string.match(m, '^([^/]*)/')) == 1
end
local function take(key, m)
  redis.call('ZREM', key, m)
  local n = redis.call('HGET', names, m)
  redis.call('HDEL', names, m)
  return n or ''
end
-- The oldest live entry of `key` from another account than `account` (and not `skip`), among those
-- that joined at `before` or earlier when it is given, and whose rating fits `rating` (of one who
-- joined at `since0`) when that is given: among the first 64 looked at.
local function firstOther(key, account, before, skip, rating, since0)
  local from, looked = 0, 0
  while looked < 64 do
    local batch = redis.call('ZRANGE', key, from, from + 15, 'WITHSCORES')
    if #batch == 0 then return nil end
    local kept = 0
    for i = 1, #batch, 2 do
      local m, since = batch[i], tonumber(batch[i + 1])
      if before and since > before then return nil end
      if not alive(m) then
        take(key, m)
      elseif accountOf(m) ~= account and m ~= skip and (not rating or fits(m, since, rating, since0)) then
        return m, since
      else
        kept = kept + 1
        looked = looked + 1
      end
    end
    from = from + kept
  end
  return nil
end
)lua";

// KEYS: people, bots, seats, bot variants. ARGV: member, account, bot, name, bot wait, seats per
// account, seat time, seat member, variant, node, presence time (the joining node is alive, even
// before its first beat). Answers {'busy'}, {'queued'} or {'pair', member, since,
// name, now}.
const char* const kJoin = R"lua(
redis.call('SET', 'quarrow:node:' .. ARGV[10], '1', 'PX', tonumber(ARGV[11]))
redis.call('ZREMRANGEBYSCORE', KEYS[3], '-inf', now)
if not redis.call('ZSCORE', KEYS[3], ARGV[8]) and redis.call('ZCARD', KEYS[3]) >= tonumber(ARGV[6]) then
  return {'busy'}
end
redis.call('ZADD', KEYS[3], now + tonumber(ARGV[7]), ARGV[8])
redis.call('PEXPIRE', KEYS[3], tonumber(ARGV[7]))
local wait = tonumber(ARGV[5])
local other, since, key
if ARGV[3] == '0' then
  other, since = firstOther(KEYS[1], ARGV[2], nil, nil, ratingOf(ARGV[1]), now)
  key = KEYS[1]
else
  -- A person who has waited for another person long enough, else a bot who has.
  other, since = firstOther(KEYS[1], ARGV[2], now - wait, nil)
  key = KEYS[1]
  if not other then
    other, since = firstOther(KEYS[2], ARGV[2], now - wait, nil)
    key = KEYS[2]
  end
end
if other then
  return {'pair', other, tostring(since), take(key, other), tostring(now)}
end
redis.call('ZADD', ARGV[3] == '1' and KEYS[2] or KEYS[1], now, ARGV[1])
redis.call('HSET', names, ARGV[1], ARGV[4])
redis.call('SADD', ARGV[3] == '1' and KEYS[4] or 'quarrow:queue:rated', ARGV[9])
return {'queued'}
)lua";

// KEYS: bot variants, variants where people wait. ARGV: bot wait. Answers the pairs made, as
// {variant, member, since, name, member, since, name} each, the one who waited longer first.
const char* const kSweep = R"lua(
-- Takes `a` (joined at `as`, in `ak`) and `b` out as a pair, the one who waited longer first.
local function pairUp(out, v, a, as, ak, b, bs, bk)
  if bs < as then a, as, ak, b, bs, bk = b, bs, bk, a, as, ak end
  table.insert(out, {v, a, tostring(as), take(ak, a), b, tostring(bs), take(bk, b)})
end
local wait = tonumber(ARGV[1])
local out = {}
local due = {}
for _, v in ipairs(redis.call('SMEMBERS', KEYS[1])) do due[v] = true end
for _, v in ipairs(redis.call('SMEMBERS', KEYS[2])) do due[v] = true end
for v in pairs(due) do
  local people = 'quarrow:queue:' .. v .. ':people'
  local bots = 'quarrow:queue:' .. v .. ':bots'
  local paired = true
  while paired do
    paired = false
    -- Two people the wait has brought within each other's window, the one waiting longest first.
    local batch = redis.call('ZRANGE', people, 0, 63, 'WITHSCORES')
    for i = 1, #batch, 2 do
      local p, ps = batch[i], tonumber(batch[i + 1])
      if alive(p) then
        local q, qs = firstOther(people, accountOf(p), nil, p, ratingOf(p), ps)
        if q then
          pairUp(out, v, p, ps, people, q, qs, people)
          paired = true
          break
        end
      end
    end
    -- The people who have waited longest, each with the oldest bot of another account.
    local from = 0
    while not paired do
      local batch = redis.call('ZRANGE', people, from, from, 'WITHSCORES')
      if #batch == 0 or tonumber(batch[2]) > now - wait then break end
      local p, ps = batch[1], tonumber(batch[2])
      if not alive(p) then
        take(people, p)
      else
        local b, bs = firstOther(bots, accountOf(p), nil, nil)
        if b then
          pairUp(out, v, p, ps, people, b, bs, bots)
          paired = true
        else
          from = from + 1
        end
      end
    end
    if not paired then
      -- Two bots, once the earlier has waited.
      local b, bs = firstOther(bots, '', now - wait, nil)
      if b then
        local c, cs = firstOther(bots, accountOf(b), nil, b)
        if c then
          pairUp(out, v, b, bs, bots, c, cs, bots)
          paired = true
        end
      end
    end
  end
  if redis.call('ZCARD', bots) == 0 then redis.call('SREM', KEYS[1], v) end
  if redis.call('ZCARD', people) < 2 then redis.call('SREM', KEYS[2], v) end
end
return out
)lua";

// ARGV: node, presence time, seat time, n watched, the watched nodes..., n seats, (seats key, member)
// each. Answers {the inbox's messages, the watched nodes that are gone}.
const char* const kBeat = R"lua(
local node = ARGV[1]
redis.call('SET', 'quarrow:node:' .. node, '1', 'PX', tonumber(ARGV[2]))
local i = 4
local gone = {}
for k = 1, tonumber(ARGV[i]) do
  if redis.call('EXISTS', 'quarrow:node:' .. ARGV[i + k]) == 0 then table.insert(gone, ARGV[i + k]) end
end
i = i + tonumber(ARGV[i]) + 1
local ttl = tonumber(ARGV[3])
for k = 1, tonumber(ARGV[i]) do
  local key, m = ARGV[i + 2 * k - 1], ARGV[i + 2 * k]
  if redis.call('ZSCORE', key, m) then
    redis.call('ZADD', key, now + ttl, m)
    redis.call('PEXPIRE', key, ttl)
  end
end
local inbox = 'quarrow:inbox:' .. node
local got = redis.call('LRANGE', inbox, 0, 999)
if #got > 0 then redis.call('LTRIM', inbox, #got, -1) end
return {got, gone}
)lua";

// KEYS: seats. ARGV: from, to, seat time.
const char* const kMoveSeat = R"lua(
if redis.call('ZREM', KEYS[1], ARGV[1]) == 1 then
  redis.call('ZADD', KEYS[1], now + tonumber(ARGV[3]), ARGV[2])
  redis.call('PEXPIRE', KEYS[1], tonumber(ARGV[3]))
end
return 1
)lua";

// Puts the two window values first as Lua locals, because fits in kCommon reads them and a local
// must be declared before the function that uses it. The allowed rating gap grows with the wait of
// whichever of the two joined earlier: were the values 100 and 10, a gap of 150 would fit after 5
// seconds. The scripts also take now from kCommon, so each of them goes through here.
std::string withCommon(const char* script) {
  return "local windowAtOnce, windowPerSecond = " + std::to_string(kWindowAtOnce) + ", " +
         std::to_string(kWindowPerSecond) + "\n" + kCommon + script;
}

}  // namespace

// An account that already holds seatsPerAccount other seats is refused before any queue is
// touched; a seat it already holds passes and is renewed. A person is matched here only with a
// person whose rating fits, and a bot only with a person, or failing that a bot, who has waited
// botWaitMs. A person who could play a waiting bot is therefore queued first and left to sweep.
// The partner always comes from another account.
MatchStore::Joined RedisMatch::join(const QueueEntry& e, const std::string& seat, const MatchRules& rules) {
  // Built once, on the first call; what can differ between calls goes in as arguments.
  static const std::string script = withCommon(kJoin);
  RedisReply r = c_.script(
      script, {peopleKey(e.variant), botsKey(e.variant), seatsKey(e.account), kBotVariants},
      {memberOf(e), std::to_string(e.account), e.bot ? "1" : "0", e.name, std::to_string(rules.botWaitMs),
       std::to_string(rules.seatsPerAccount), std::to_string(rules.seatTtlMs), seat,
       std::to_string(e.variant), e.node, std::to_string(rules.presenceMs)});
  Joined out;
  if (r.list.empty()) throw DbError("Redis: no answer from the queue");
  // A queued entry sets neither busy nor pair, and so returns the default answer.
  if (r.list[0].text == "busy") out.busy = true;
  if (r.list[0].text == "pair" && r.list.size() == 5) {
    // The newcomer was never queued, so it takes the script's own time as since, on the same clock
    // as its partner's. The partner goes first, having waited longer.
    QueueEntry self = e;
    self.since = std::strtoll(r.list[4].text.c_str(), nullptr, 10);
    out.pair = MatchPair{entryOf(r.list[1].text, r.list[2].text, r.list[3].text, e.variant), self};
  }
  return out;
}

// Removes the entry and its name together. If a pair has already taken the entry, both commands
// find nothing and change nothing. The seat stays held until releaseSeat or its lapse.
void RedisMatch::leave(const QueueEntry& e) {
  std::string m = memberOf(e);
  c_.pipeline({{"ZREM", e.bot ? botsKey(e.variant) : peopleKey(e.variant), m}, {"HDEL", kNames, m}});
}

// Within each variant two people whose ratings fit come first, then a person who has waited
// botWaitMs with the oldest bot, then two bots of which the earlier has waited that long; after
// each pair the search starts again, until none is found. With a wait of 5000, a person who joined
// at 1000 can get a bot from 6000 on, however new the bot is, while bots that joined at 3000 and
// 4000 can pair from 8000.
std::vector<MatchPair> RedisMatch::sweep(const MatchRules& rules) {
  static const std::string script = withCommon(kSweep);
  RedisReply r = c_.script(script, {kBotVariants, kRatedVariants}, {std::to_string(rules.botWaitMs)});
  std::vector<MatchPair> out;
  for (const RedisReply& p : r.list) {
    if (p.list.size() != 7) throw DbError("Redis: a pair of another shape");
    uint32_t v = static_cast<uint32_t>(std::strtoul(p.list[0].text.c_str(), nullptr, 10));
    // The script has already put the one who waited longer first, and both leave their queues in
    // the same run.
    out.push_back({entryOf(p.list[1].text, p.list[2].text, p.list[3].text, v),
                   entryOf(p.list[4].text, p.list[5].text, p.list[6].text, v)});
  }
  return out;
}

// Removing a seat that has already gone does nothing, so a second release is harmless.
void RedisMatch::releaseSeat(const SeatRef& s) {
  c_.command({"ZREM", seatsKey(s.account), s.member});
}

// Swaps the member only if the old one is still there, so a seat already released is not brought
// back under a new name. Both steps run in one script, so no join in between can see the account
// with a seat too few or too many.
void RedisMatch::moveSeat(const SeatRef& from, const std::string& toMember, const MatchRules& rules) {
  static const std::string script = withCommon(kMoveSeat);
  c_.script(script, {seatsKey(from.account)}, {from.member, toMember, std::to_string(rules.seatTtlMs)});
}

// Has to be called again within presenceMs, or the node counts as gone and its queue entries are
// dropped when a script meets them. A seat is renewed only while it is still in its set, never
// added back. Up to 1000 messages are taken at a time: of 1200 waiting, 200 stay for the next
// beat.
MatchStore::Beat RedisMatch::beat(const std::string& node, const std::vector<SeatRef>& seats,
                                  const std::vector<std::string>& watched, const MatchRules& rules) {
  static const std::string script = withCommon(kBeat);
  // Both lists vary in length, so each is preceded by its count. With two watched nodes and one
  // seat, argument 4 is "2", the nodes are 5 and 6, the seat count is 7, and the seat's key and
  // member are 8 and 9.
  std::vector<std::string> args = {node, std::to_string(rules.presenceMs), std::to_string(rules.seatTtlMs),
                                   std::to_string(watched.size())};
  args.insert(args.end(), watched.begin(), watched.end());
  args.push_back(std::to_string(seats.size()));
  for (const SeatRef& s : seats) {
    args.push_back(seatsKey(s.account));
    args.push_back(s.member);
  }
  RedisReply r = c_.script(script, {}, args);
  Beat out;
  if (r.list.size() != 2) throw DbError("Redis: a beat answer of another shape");
  // Both parts come even when there is nothing to tell, as empty lists.
  for (const RedisReply& m : r.list[0].list) out.inbox.push_back(m.text);
  for (const RedisReply& g : r.list[1].list) out.gone.push_back(g.text);
  return out;
}

// The push must come first, since an expiry set on a key that does not exist is lost. Each message
// starts the 30 seconds anew, and a beat does not extend them.
void RedisMatch::send(const std::string& node, const std::string& message) {
  // A node that never reads its inbox again (it died) leaves nothing behind for long.
  c_.pipeline({{"RPUSH", inboxKey(node), message}, {"PEXPIRE", inboxKey(node), "30000"}});
}

// Watching nodes see the node gone at their next beat instead of after presenceMs. It must be the
// node's last call here, since a later beat or join would mark it alive again.
void RedisMatch::goodbye(const std::string& node) {
  c_.command({"DEL", nodeKey(node)});
}

}  // namespace qsrv

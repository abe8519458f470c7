/*
 * Sends commands to Redis through hiredis and turns the answers into RedisReply trees that own
 * their data. append only queues a command; read sends what is queued and takes one reply, so each
 * append needs one read, in the same order. A lost connection throws StoreLost, while an error
 * reply from Redis throws DbError.
 */
#include "server/store/redis_connection.h"

#include <hiredis/hiredis.h>

#include "server/core/address.h"
#include "server/store/database.h"

namespace qsrv {
namespace {

// Copies the whole tree, so the hiredis reply can be freed afterwards. A nil, or an error nested
// inside an array, falls to the default and comes out as Nil.
RedisReply convert(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.kind = RedisReply::Kind::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      out.kind = RedisReply::Kind::Text;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.kind = RedisReply::Kind::List;
      for (size_t i = 0; i < r->elements; ++i) out.list.push_back(convert(r->element[i]));
      break;
    default:
      break;
  }
  return out;
}

}  // namespace

RedisConnection::RedisConnection(const std::string& address) {
  HostPort at;
  if (!parseHostPort(address, at)) throw DbError("--redis wants HOST:PORT, not " + address);
  // Two seconds, for connecting here and for each later read and write.
  timeval limit{2, 0};
  c_ = redisConnectWithTimeout(at.host.c_str(), at.port, limit);
  // hiredis can return a context that holds nothing but the error; it still has to be freed, and
  // its text copied before that.
  if (!c_ || c_->err) {
    std::string why = c_ ? c_->errstr : "out of memory";
    if (c_) redisFree(c_);
    c_ = nullptr;
    throw StoreLost("cannot reach Redis at " + address + ": " + why);
  }
  redisSetTimeout(c_, limit);
}

RedisConnection::~RedisConnection() {
  if (c_) redisFree(c_);
}

// The lengths go along with the pointers, so a word may hold zero bytes.
void RedisConnection::append(const std::vector<std::string>& words) {
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& w : words) {
    argv.push_back(w.data());
    lens.push_back(w.size());
  }
  if (redisAppendCommandArgv(c_, static_cast<int>(argv.size()), argv.data(), lens.data()) != REDIS_OK)
    throw StoreLost(std::string("Redis: ") + c_->errstr);
}

RedisReply RedisConnection::read() {
  void* raw = nullptr;
  if (redisGetReply(c_, &raw) != REDIS_OK || !raw)
    throw StoreLost(std::string("Redis: ") + (c_->err ? c_->errstr : "no reply"));
  redisReply* r = static_cast<redisReply*>(raw);
  // An error reply leaves the connection usable: the next read gets the next command's reply.
  if (r->type == REDIS_REPLY_ERROR) {
    std::string why(r->str, r->len);
    freeReplyObject(r);
    throw DbError("Redis: " + why);
  }
  RedisReply out = convert(r);
  freeReplyObject(r);
  return out;
}

RedisReply RedisConnection::command(const std::vector<std::string>& words) {
  append(words);
  return read();
}

std::vector<RedisReply> RedisConnection::pipeline(const std::vector<std::vector<std::string>>& commands) {
  for (const auto& c : commands) append(c);
  std::vector<RedisReply> out;
  out.reserve(commands.size());
  // Every reply is read even after an error, so that the connection stays in step.
  std::string error;
  for (size_t i = 0; i < commands.size(); ++i) {
    try {
      out.push_back(read());
    } catch (const DbError& e) {
      // A set err means the connection itself has failed, so no further reply can come and reading
      // on is pointless.
      if (c_->err) throw;
      if (error.empty()) error = e.what();
      out.emplace_back();
    }
  }
  // If the second of three commands fails, the other two have still run; the first error is the
  // one reported.
  if (!error.empty()) throw DbError(error);
  return out;
}

RedisReply RedisConnection::script(const std::string& lua, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& args) {
  std::vector<std::string> words = {"EVAL", lua, std::to_string(keys.size())};
  words.insert(words.end(), keys.begin(), keys.end());
  words.insert(words.end(), args.begin(), args.end());
  return command(words);
}

}  // namespace qsrv

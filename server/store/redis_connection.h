#pragma once
// One Redis connection (hiredis): commands as lists of words, replies as a small tree, and errors as
// DbError, with a time-out on every call so that a Redis that stops answering fails the call.
#include <string>
#include <vector>

struct redisContext;

namespace qsrv {

struct RedisReply {
  enum class Kind { Nil, Integer, Text, List } kind = Kind::Nil;
  long long integer = 0;
  std::string text;
  std::vector<RedisReply> list;
};

class RedisConnection {
 public:
  // HOST:PORT; throws DbError when it cannot connect.
  explicit RedisConnection(const std::string& address);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  RedisReply command(const std::vector<std::string>& words);
  // Sends every command, then reads every reply (one round trip for a batch).
  std::vector<RedisReply> pipeline(const std::vector<std::vector<std::string>>& commands);
  // A Lua script, run atomically (Redis keeps it compiled after its first run).
  RedisReply script(const std::string& lua, const std::vector<std::string>& keys,
                    const std::vector<std::string>& args);

 private:
  void append(const std::vector<std::string>& words);
  RedisReply read();
  redisContext* c_ = nullptr;
};

}  // namespace qsrv

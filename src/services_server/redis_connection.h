// One connection to Redis through hiredis, with commands given as argument lists (never
// formatted into a command line, so no value can change what a command does). A connection that
// breaks is opened again on the next command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace kubrelo::services {

/// "HOST:PORT" split; nullopt when it is not of that form.
struct HostPort {
  std::string host;
  int port = 0;
  static std::optional<HostPort> Parse(const std::string& text);
  std::string ToString() const { return host + ":" + std::to_string(port); }
};

/// A Redis reply copied out of hiredis.
struct RedisReply {
  enum class Type { Nil, Status, Error, Integer, String, Array };
  Type type = Type::Nil;
  std::string str;  // Status, Error, String
  int64_t integer = 0;
  std::vector<RedisReply> elements;

  bool IsError() const { return type == Type::Error; }
  bool IsNil() const { return type == Type::Nil; }
};

class RedisConnection {
 public:
  explicit RedisConnection(HostPort address, int timeoutMs = 2000);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  /// Runs one command. nullopt when Redis cannot be reached (the connection is dropped and
  /// opened again next time); a Redis error comes back as an Error reply.
  std::optional<RedisReply> Run(const std::vector<std::string>& args);
  /// Sends the commands in one go and reads their replies in order (nullopt as for Run).
  std::optional<std::vector<RedisReply>> Pipeline(
      const std::vector<std::vector<std::string>>& commands);
  /// Runs the commands in a MULTI/EXEC transaction; the replies of the commands, in order.
  std::optional<std::vector<RedisReply>> Transaction(
      const std::vector<std::vector<std::string>>& commands);

  /// Changes the read timeout (a blocking read such as XREADGROUP BLOCK needs a longer one).
  void SetTimeoutMs(int timeoutMs);

 private:
  bool Connect();
  void Drop();

  HostPort address_;
  int timeoutMs_;
  redisContext* context_ = nullptr;
};

}  // namespace kubrelo::services

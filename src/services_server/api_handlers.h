// The API's request handlers, apart from the HTTP server that carries them (so that tests and
// the fuzzer call them directly). Each request is checked against its schema, its session and
// the rate limits before anything is stored; every refusal is a 4xx with {"error": reason},
// and a Redis that cannot be reached is a 503. Nothing here keeps state between requests:
// everything lives in Redis, so any number of servers can answer for one Redis.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "services_server/redis_connection.h"

namespace kubrelo::services {

struct ApiRequest {
  std::string method;  // "GET", "POST", "DELETE"
  std::string path;    // without the query
  std::map<std::string, std::string> query;
  std::string authorization;  // the Authorization header, "" when absent
  std::string body;
  std::string remoteAddress;
};

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON ("" for 204)
};

/// Requests allowed per minute; the limits live in Redis, so they hold across servers.
struct RateLimits {
  int requestsPerAddress = 600;
  int accountsPerAddressPerHour = 20;
  int signInsPerAccount = 30;
  int reportsPerAccount = 20;
};

/// The stream of reports waiting for a verifier and its consumer group.
inline constexpr const char* kReportStream = "reports";
inline constexpr const char* kVerifierGroup = "verifiers";
/// Refused reports, kept for inspection (the newest 100 000).
inline constexpr const char* kRefusalStream = "refusals";
inline constexpr int64_t kSessionSeconds = 30 * 86400;
/// A report's status (and the client id that names it) is kept two days: long enough for a game
/// that was offline to learn the outcome, short enough that a day's reports fit in memory.
inline constexpr int64_t kReportStatusSeconds = 2 * 86400;

class ApiHandlers {
 public:
  using Clock = std::function<int64_t()>;  // seconds since 1970, UTC

  ApiHandlers(Clock now, RateLimits limits) : now_(std::move(now)), limits_(limits) {}

  ApiResponse Handle(const ApiRequest& request, RedisConnection& redis) const;

 private:
  ApiResponse Route(const ApiRequest& request, RedisConnection& redis) const;
  ApiResponse CreateAccount(const ApiRequest& request, RedisConnection& redis) const;
  ApiResponse SignIn(const ApiRequest& request, RedisConnection& redis) const;
  ApiResponse SignOut(const ApiRequest& request, RedisConnection& redis) const;
  ApiResponse Report(const ApiRequest& request, RedisConnection& redis) const;
  ApiResponse ReportStatus(const ApiRequest& request, const std::string& id,
                           RedisConnection& redis) const;
  ApiResponse Board(const ApiRequest& request, const std::string& id, RedisConnection& redis) const;

  Clock now_;
  RateLimits limits_;
};

/// Creates the report stream's consumer group when it is missing (servers and verifiers call
/// this at start; false when Redis cannot be reached).
bool EnsureVerifierGroup(RedisConnection& redis);

}  // namespace kubrelo::services

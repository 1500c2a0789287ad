/*
 * Turns argument lists into hiredis calls and hands the replies back as values that own their
 * memory. Run and Transaction both go through Pipeline, which connects if needed, queues the
 * commands and reads one reply for each. A failed connect or read frees the context, and the null
 * context_ makes the next call connect again.
 */
#include "services_server/redis_connection.h"

#include <sys/time.h>
#include <charconv>

#include <hiredis/hiredis.h>

namespace kubrelo::services {

std::optional<HostPort> HostPort::Parse(const std::string& text) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  int port = 0;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, port);
  if (ec != std::errc() || ptr != end || port <= 0 || port > 65535) return std::nullopt;
  return HostPort{text.substr(0, colon), port};
}

namespace {

// 2500 ms becomes 2 s and 500000 us.
timeval Timeval(int ms) {
  return {ms / 1000, (ms % 1000) * 1000};
}

RedisReply Copy(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_STATUS:
      out.type = RedisReply::Type::Status;
      break;
    case REDIS_REPLY_ERROR:
      out.type = RedisReply::Type::Error;
      break;
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      break;
    case REDIS_REPLY_STRING:
      out.type = RedisReply::Type::String;
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      break;
    default:
      out.type = RedisReply::Type::Nil;
      break;
  }
  if (r->type == REDIS_REPLY_INTEGER) out.integer = r->integer;
  // The explicit length keeps zero bytes inside a value.
  if (r->str) out.str.assign(r->str, r->len);
  if (r->type == REDIS_REPLY_ARRAY)
    for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
  return out;
}

void Append(redisContext* c, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lens;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lens.push_back(a.size());
  }
  // hiredis formats the command into its output buffer here, so argv and lens need not outlive the
  // call.
  redisAppendCommandArgv(c, static_cast<int>(args.size()), argv.data(), lens.data());
}

}  // namespace

RedisConnection::RedisConnection(HostPort address, int timeoutMs)
    : address_(std::move(address)), timeoutMs_(timeoutMs) {}

RedisConnection::~RedisConnection() {
  Drop();
}

void RedisConnection::Drop() {
  if (context_) redisFree(context_);
  context_ = nullptr;
}

bool RedisConnection::Connect() {
  if (context_) return true;
  context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, Timeval(timeoutMs_));
  // A failed connect can still return a context, holding the error, which Drop must free.
  if (!context_ || context_->err) {
    Drop();
    return false;
  }
  redisSetTimeout(context_, Timeval(timeoutMs_));
  return true;
}

void RedisConnection::SetTimeoutMs(int timeoutMs) {
  timeoutMs_ = timeoutMs;
  if (context_) redisSetTimeout(context_, Timeval(timeoutMs_));
}

std::optional<RedisReply> RedisConnection::Run(const std::vector<std::string>& args) {
  auto replies = Pipeline({args});
  if (!replies) return std::nullopt;
  return std::move(replies->front());
}

std::optional<std::vector<RedisReply>> RedisConnection::Pipeline(
    const std::vector<std::vector<std::string>>& commands) {
  if (!Connect()) return std::nullopt;
  for (const auto& c : commands) Append(context_, c);
  std::vector<RedisReply> out;
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
      // The connection goes too, since a late reply left on it would be taken for the next
      // command's. Redis may already have run some of the commands.
      Drop();
      return std::nullopt;
    }
    auto* reply = static_cast<redisReply*>(raw);
    out.push_back(Copy(reply));
    freeReplyObject(reply);
  }
  return out;
}

std::optional<std::vector<RedisReply>> RedisConnection::Transaction(
    const std::vector<std::vector<std::string>>& commands) {
  std::vector<std::vector<std::string>> all;
  all.push_back({"MULTI"});
  all.insert(all.end(), commands.begin(), commands.end());
  all.push_back({"EXEC"});
  auto replies = Pipeline(all);
  if (!replies) return std::nullopt;
  // Two commands give four replies: MULTI's, two for the queued commands, and EXEC's, whose array
  // holds the results. If a command was refused while queuing, EXEC answers with an error, which
  // also becomes nullopt.
  RedisReply& exec = replies->back();
  if (exec.type != RedisReply::Type::Array) return std::nullopt;
  return std::move(exec.elements);
}

}  // namespace kubrelo::services

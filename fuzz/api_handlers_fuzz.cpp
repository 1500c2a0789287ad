// Fuzzes the services API's request handlers against a real redis-server (started here on a
// free loopback port, in a temporary folder, and stopped at exit). Any request must end as a
// 2xx, a 4xx with {"error": reason} or a 503, never a crash or another status; the body of any
// answer but a 204 is a JSON object.
//
// Input: the first byte picks the method and a path prefix, then lines: the rest of the path,
// the query ("k=v&..."), the Authorization header ("S" stands for a valid session) and the body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "services_server/api_handlers.h"

using namespace kubrelo::services;

namespace {

pid_t redisPid = -1;
char redisDir[] = "/tmp/kubrelo-fuzz-redis-XXXXXX";
RedisConnection* redis = nullptr;
ApiHandlers* handlers = nullptr;
std::string session;

void StopRedis() {
  if (redisPid > 0) {
    kill(redisPid, SIGKILL);
    waitpid(redisPid, nullptr, 0);
  }
  std::string cmd = std::string("rm -rf ") + redisDir;
  if (std::system(cmd.c_str()) != 0) return;
}

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

std::string Line(const std::string& text, size_t* at) {
  size_t end = text.find('\n', *at);
  if (end == std::string::npos) end = text.size();
  std::string line = text.substr(*at, end - *at);
  *at = end < text.size() ? end + 1 : end;
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(redisDir)) std::abort();
  int port = FreePort();
  redisPid = fork();
  if (redisPid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // goes with the fuzzer, even when a finding aborts it
    std::string p = std::to_string(port);
    execlp("redis-server", "redis-server", "--bind", "127.0.0.1", "--port", p.c_str(), "--dir",
           redisDir, "--save", "", "--appendonly", "no", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::atexit(StopRedis);
  redis = new RedisConnection({"127.0.0.1", port});
  for (int i = 0; i < 500; ++i) {
    auto pong = redis->Run({"PING"});
    if (pong && !pong->IsError()) break;
    usleep(10000);
  }
  RateLimits generous{1 << 30, 1 << 30, 1 << 30, 1 << 30};
  handlers = new ApiHandlers([] { return int64_t{1772625600}; }, generous);
  ApiResponse made =
      handlers->Handle({"POST", "/v1/accounts", {}, "", R"({"name":"Fuzz"})", "127.0.0.1"}, *redis);
  auto account = nlohmann::json::parse(made.body);
  ApiResponse in = handlers->Handle(
      {"POST",
       "/v1/sessions",
       {},
       "",
       nlohmann::json{{"accountId", account["accountId"]}, {"secret", account["secret"]}}.dump(),
       "127.0.0.1"},
      *redis);
  session = nlohmann::json::parse(in.body)["session"];
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* kMethods[] = {"GET", "POST", "DELETE", "PUT"};
  static const char* kPaths[] = {"/v1/accounts",      "/v1/sessions", "/v1/reports", "/v1/reports/",
                                 "/v1/leaderboards/", "/health",      "/v1/",        ""};
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  ApiRequest request;
  request.method = kMethods[data[0] & 3];
  size_t at = 0;
  request.path = std::string(kPaths[(data[0] >> 2) & 7]) + Line(text, &at);
  std::string query = Line(text, &at);
  for (size_t q = 0; q < query.size();) {
    size_t amp = query.find('&', q);
    std::string pair = query.substr(q, amp == std::string::npos ? std::string::npos : amp - q);
    size_t eq = pair.find('=');
    request.query.emplace(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    if (amp == std::string::npos) break;
    q = amp + 1;
  }
  std::string auth = Line(text, &at);
  request.authorization = auth == "S" ? "Bearer " + session : auth;
  request.body = text.substr(at);
  request.remoteAddress = "127.0.0.1";

  ApiResponse response = handlers->Handle(request, *redis);
  bool allowed = (response.status >= 200 && response.status < 300) ||
                 (response.status >= 400 && response.status < 500) || response.status == 503;
  if (!allowed) {
    std::fprintf(stderr, "status %d for %s %s\n", response.status, request.method.c_str(),
                 request.path.c_str());
    std::abort();
  }
  if (response.status != 204) {
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (!body.is_object() || (response.status >= 400 && !body["error"].is_string())) std::abort();
  }
  // The queue is drained so that it stays small however long the run.
  if (request.path == "/v1/reports") redis->Run({"DEL", kReportStream});
  return 0;
}

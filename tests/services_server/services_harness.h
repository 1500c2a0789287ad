// Real parts for the services' tests: a redis-server of the test's own on a free loopback port
// in a temporary folder, programs run as child processes (to be killed with SIGKILL), an
// in-process API server, recordings in the test checker's format and a small HTTP client.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <nlohmann/json.hpp>

#include "engine/platform/temp_directory.h"
#include "services_server/api_handlers.h"
#include "services_server/http_server.h"
#include "services_server/redis_connection.h"

namespace kubrelo::services::testing {

/// A port on 127.0.0.1 that nothing listens on (the OS picks it).
int FreeLoopbackPort();

/// A program run as a child process, killed (SIGKILL) when the object goes.
class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> argv, const std::string& logFile = "/dev/null");
  ~ChildProcess();
  void Kill();       // SIGKILL, then reaped
  void Terminate();  // SIGTERM, then reaped
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

class RedisServer {
 public:
  RedisServer();
  /// Stops it as an operator would (SIGTERM: the append-only file is flushed) or kills it.
  void Stop() { process_.reset(); }
  void Start();
  HostPort address() const { return {"127.0.0.1", port_}; }
  std::string addressText() const { return address().ToString(); }

 private:
  TempDirectory dir_{"kubrelo-redis"};
  int port_;
  std::unique_ptr<ChildProcess> process_;
};

/// Waits (up to 10 s) until the condition holds.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

/// The test checker that answers `replay check` (tests/fixtures/services).
std::string FakeChecker();
/// The kubrelo-services program of this build.
std::string ServicesProgram();

/// A recording in the test checker's format: the build, the stage the replay reaches, a body.
std::string TestRecording(int64_t stage, const std::string& body = "a game",
                          const std::string& build = "test-build");

/// The API server in this process, on a free port, with a clock the test sets.
class InProcessServer {
 public:
  /// Port 0: a free one.
  InProcessServer(HostPort redis, std::atomic<int64_t>* clock, RateLimits limits = {}, int port = 0,
                  CorsPolicy cors = {});
  ~InProcessServer();
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
  int port() const { return server_->port(); }

 private:
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
};

struct Answer {
  int status = 0;
  nlohmann::json body;
};
/// One request to a server at 127.0.0.1:port.
Answer Call(int port, const std::string& method, const std::string& path,
            const nlohmann::json* body = nullptr, const std::string& session = "");

/// A new account signed in: {accountId, secret, session}.
struct Player {
  std::string accountId, secret, session;
};
Player NewPlayer(int port, const std::string& name);

}  // namespace kubrelo::services::testing
